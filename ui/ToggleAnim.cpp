// ToggleAnim: see ToggleAnim.h.
#include "ui/ToggleAnim.h"

#include "engine/SceneObject.h"
#include "engine/UiWidgets.h"

namespace stardrift {

// Looks the animator up at each call, so no pointer to it is kept between calls.
void ToggleAnim::SetState(bool b) {
    if (auto* animator = Object().GetComponent<UiAnimator>()) {
        animator->SetTrigger(b ? "On" : "Off");
    }
}

} // namespace stardrift
