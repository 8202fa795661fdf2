// InitSlider: shows a shared integer as the value of the slider on its own element whenever
// the element is shown, silently.
#pragma once

#include "engine/Component.h"
#include "engine/SharedVariable.h"
#include "engine/UiWidgets.h"

namespace stardrift {

class InitSlider : public Component {
private:
    UiSlider* toggle = nullptr; // a slider, despite the name

public:
    IntVariable* value = nullptr;

protected:
    void OnEnable() override;
};

} // namespace stardrift
