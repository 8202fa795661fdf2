// AutoMask: see AutoMask.h.
#include "ui/AutoMask.h"

#include "platform/SceneObject.h"
#include "platform/UiWidgets.h"

namespace stardrift {

// Switches on the clipping mask found on the same object, doing nothing without one.
void AutoMask::SwitchOn() {
    if (auto* mask = Object().GetComponent<UiMask>()) {
        mask->SetMaskEnabled(true);
    }
}

} // namespace stardrift
