// MoveCamera: slides its object sideways by speed with an eased animation (key "MoveCamera"),
// between two walls. MoveLeft increases the world x, MoveRight decreases it. A move started
// during a move continues from where the object is, so presses add up until a wall is met; a
// step reaching a wall stops the move with the object exactly at the wall.
// Invariant: every step puts the object at world (x, 0, 0); a move never passes the wall it
// heads for.
//
// | event              | does                                                               |
// |--------------------|--------------------------------------------------------------------|
// | MoveLeft/MoveRight | remove "MoveCamera"; animate from the world x by +/- speed over time |
// |                    | with cubic ease-out                                                 |
// | a step v           | inside the wall: position (v, 0, 0); else remove the move and sit   |
// |                    | at (wall, 0, 0)                                                     |
// | leaves the scene   | stops its own move, so no step reaches a destroyed object           |
#pragma once

#include "engine/Component.h"
#include "engine/Tweens.h"

namespace stardrift {

class MoveCamera : public Component {
public:
    struct Wall {
        float x; // lowest allowed world x
        float y; // highest allowed world x
    };
    Wall wall{-0.4f, 0.4f};
    float speed = 0.15f; // scene units per move
    float time = 2.0f;   // seconds per move

    void MoveLeft();
    void MoveRight();

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Move(float by);

    TweenHandle move_; // the running move; stale once it ends at a wall or is replaced
};

} // namespace stardrift
