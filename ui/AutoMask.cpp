// AutoMask: see AutoMask.h.
#include "ui/AutoMask.h"

#include "engine/SceneObject.h"
#include "engine/UiWidgets.h"

namespace stardrift {

// Does nothing when the object has no UiMask; none is added for it.
void AutoMask::SwitchOn() {
    if (auto* mask = Object().GetComponent<UiMask>()) {
        mask->SetMaskEnabled(true);
    }
}

} // namespace stardrift
