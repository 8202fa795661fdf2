// MoveTraget: makes its object follow the finger and jump back to a rest point when a finger is
// lifted. Subscribed to the touch input exactly while enabled.
//
// | event          | does                                                                    |
// |----------------|-------------------------------------------------------------------------|
// | enabled        | subscribe follow to finger updates and rest to finger lifts              |
// | disabled       | release both                                                            |
// | finger update  | w = the finger's world point at depth 5.6 in front of the main camera;  |
// |                | position (w.x, w.y, w.z + |w.x| + (w.y - 3) * 0.3); the last finger wins |
// | finger lifted  | position (0, 6, 0)                                                      |
#pragma once

#include "engine/Component.h"
#include "engine/TouchInput.h"
#include "platform/Signal.h"

namespace stardrift {

class MoveTraget : public Component {
public:
    static constexpr float kDepth = 5.6f;
    static constexpr Vec3 kRest{0.0f, 6.0f, 0.0f};

    // Handlers, public so that a scene may also bind them elsewhere.
    void Follow(const Finger& finger);
    void Rest(const Finger& finger);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Connection updated_;
    Connection released_;
};

} // namespace stardrift
