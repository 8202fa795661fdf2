// InitToggle: see InitToggle.h.
#include "ui/InitToggle.h"

#include "engine/SceneObject.h"

namespace stardrift {

// Copies the shared boolean into the toggle and then the animator; the two are independent, so an
// element without a toggle still gets its trigger.
void InitToggle::OnEnable() {
    toggle = Object().GetComponent<UiToggle>();
    if (!value) {
        return;
    }
    if (toggle) {
        toggle->SetIsOnWithoutNotify(value->Value());
    }
    SetStateAnim(value->Value());
}

void InitToggle::SetStateAnim(bool b) {
    if (auto* animator = Object().GetComponent<UiAnimator>()) {
        animator->SetTrigger(b ? "On" : "Off");
    }
}

} // namespace stardrift
