// InitSlider: see InitSlider.h.
#include "ui/InitSlider.h"

#include "engine/SceneObject.h"

namespace stardrift {

// Copies the shared integer, converted to float, into the slider; without a slider or variable
// nothing changes.
void InitSlider::OnEnable() {
    toggle = Object().GetComponent<UiSlider>();
    if (toggle && value) {
        toggle->SetValueWithoutNotify(static_cast<float>(value->Value()));
    }
}

} // namespace stardrift
