// MoveTraget: see MoveTraget.h.
#include "scene/MoveTraget.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"

#include <cmath>

namespace stardrift {

// Places its object from touch events alone, with no work per frame; the two connections made here
// live until OnDisable releases them.
void MoveTraget::OnEnable() {
    TouchInput& touch = Ctx().GetTouch();
    updated_ = touch.OnFingerUpdate([this](const Finger& f) { Follow(f); });
    released_ = touch.OnFingerUp([this](const Finger& f) { Rest(f); });
}

void MoveTraget::OnDisable() {
    updated_.Release();
    released_.Release();
}

void MoveTraget::Follow(const Finger& finger) {
    const auto w = Ctx().GetTouch().WorldPoint(finger, kDepth);
    if (!w) {
        return; // no main camera to look through
    }
    // Depth grows away from the centre line and with height: a world point (-1, 5, 2) gives z = 2
    // + 1 + 0.6 = 3.6.
    Object().GetTransform().SetPosition({w->x, w->y, w->z + std::fabs(w->x) + (w->y - 3.0f) * 0.3f});
}

void MoveTraget::Rest(const Finger&) {
    Object().GetTransform().SetPosition(kRest);
}

} // namespace stardrift
