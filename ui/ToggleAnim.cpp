// ToggleAnim: see ToggleAnim.h.
#include "ui/ToggleAnim.h"

#include "platform/SceneObject.h"
#include "platform/UiWidgets.h"

namespace stardrift {

// Looks the animator up on each call and keeps no state, so repeating a value triggers again.
void ToggleAnim::SetState(bool b) {
    if (auto* animator = Object().GetComponent<UiAnimator>()) {
        animator->SetTrigger(b ? "On" : "Off");
    }
}

} // namespace stardrift
