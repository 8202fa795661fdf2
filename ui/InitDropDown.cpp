// InitDropDown: see InitDropDown.h.
#include "ui/InitDropDown.h"

#include "engine/SceneObject.h"

namespace stardrift {

// Both methods fetch the drop-down afresh from their own element, so neither relies on the other
// having run; without a drop-down no selection changes.
void InitDropDown::OnEnable() {
    dropdown = Object().GetComponent<UiDropdown>();
    if (dropdown && value) {
        dropdown->SetValueWithoutNotify(value->Value());
    }
}

void InitDropDown::UpdateValue(std::int32_t nr) {
    dropdown = Object().GetComponent<UiDropdown>();
    if (dropdown && dropdown->Value() != nr) {
        dropdown->SetValueWithoutNotify(nr);
    }
}

} // namespace stardrift
