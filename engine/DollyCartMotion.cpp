// DollyCartMotion: see DollyCartMotion.h.
#include "engine/DollyCartMotion.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"

#include <cmath>

namespace stardrift {

void AdvanceCart(DollyCart& cart, float deltaSeconds) {
    if (!cart.path) {
        return;
    }
    const float max = cart.path->MaxPosition(cart.positionUnits);
    float position = cart.position + cart.speed * deltaSeconds;
    if (!std::isfinite(position) || !(max > 0.0f)) {
        position = 0.0f;
    } else {
        position = std::fmod(position, max);
        if (position < 0.0f) {
            position += max;
        }
        if (position >= max) {
            position = 0.0f;
        }
    }
    cart.position = position;
    // The path lives in the parent's space, so whatever carries the cart (a sideways shift, say)
    // carries its path too; the cart faces along the path.
    Transform& t = cart.Object().GetTransform();
    t.localPosition = cart.path->PointAt(position, cart.positionUnits);
    t.localRotation = Quat::LookRotation(cart.path->TangentAt(position, cart.positionUnits));
}

void DollyCartMotion::OnFirstFrame() {
    if (!cart) {
        cart = Object().GetComponent<DollyCart>();
    }
}

void DollyCartMotion::OnFrame() {
    if (cart) {
        AdvanceCart(*cart, Ctx().time.deltaTime);
    }
}

} // namespace stardrift
