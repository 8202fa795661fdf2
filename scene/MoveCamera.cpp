// MoveCamera: see MoveCamera.h.
#include "scene/MoveCamera.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"

namespace stardrift {

namespace {
// Slides an object by a keyed tween whose step callback ends the move itself at a wall. MoveLeft
// and MoveRight only choose the sign; Move does the rest.
constexpr const char* kKey = "MoveCamera";
} // namespace

void MoveCamera::OnDisable() {
    // Merely being disabled leaves the move running; only destruction stops it here.
    if (Destroyed()) {
        move_.Reset();
    }
}

void MoveCamera::OnDestroy() {
    move_.Reset();
}

void MoveCamera::MoveLeft() {
    Move(speed);
}

void MoveCamera::MoveRight() {
    Move(-speed);
}

void MoveCamera::Move(float by) {
    Tweens& tweens = Ctx().GetTweens();
    tweens.Remove(kKey);
    const float x0 = Object().GetTransform().Position().x;
    const bool left = by > 0.0f;
    move_ = tweens.Start(
        kKey, x0, x0 + by, time, ease::CubicOut,
        [this, left](float v) {
            Transform& t = Object().GetTransform();
            // Only the wall ahead is tested. From x 0.3 a left move aims at 0.45, and the first
            // step at 0.4 or beyond ends it at 0.4.
            const bool inside = left ? v < wall.y : v > wall.x;
            if (inside) {
                t.SetPosition({v, 0.0f, 0.0f});
                return;
            }
            move_.Reset(); // this very move: it holds the key while it steps
            t.SetPosition({left ? wall.y : wall.x, 0.0f, 0.0f});
        },
        nullptr);
}

} // namespace stardrift
