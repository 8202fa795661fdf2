// InitDropDown: shows a shared integer as the selection of the drop-down on its own element
// whenever the element is shown, silently, so showing a stored value never counts as an edit.
#pragma once

#include "engine/Component.h"
#include "engine/SharedVariable.h"
#include "engine/UiWidgets.h"

#include <cstdint>

namespace stardrift {

class InitDropDown : public Component {
private:
    UiDropdown* dropdown = nullptr; // looked up again each time it is needed

public:
    IntVariable* value = nullptr;

    // Selects nr, silently, unless it is already selected.
    void UpdateValue(std::int32_t nr);

protected:
    void OnEnable() override;
};

} // namespace stardrift
