// InitToggle: shows a shared boolean as the state of the toggle on its own element whenever the
// element is shown, silently, and plays the matching "On" or "Off" animation trigger.
#pragma once

#include "engine/Component.h"
#include "engine/SharedVariable.h"
#include "engine/UiWidgets.h"

namespace stardrift {

class InitToggle : public Component {
private:
    UiToggle* toggle = nullptr;

public:
    BoolVariable* value = nullptr;

    // Trigger "On" if b, else "Off", on the own element's animator (none: nothing happens).
    void SetStateAnim(bool b);

protected:
    void OnEnable() override;
};

} // namespace stardrift
