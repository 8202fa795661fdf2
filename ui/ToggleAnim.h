// ToggleAnim: plays a toggle's "On" or "Off" animation trigger on its own element.
#pragma once

#include "engine/Component.h"

namespace stardrift {

class ToggleAnim : public Component {
public:
    // Trigger "On" if b, else "Off", on the own element's animator (none: nothing happens).
    void SetState(bool b);
};

} // namespace stardrift
