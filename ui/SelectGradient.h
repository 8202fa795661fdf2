// SelectGradient: the gradient selection panel. It carries its references for the layout; what
// it shows is not decided yet, so its operations do nothing.
#pragma once

#include "engine/Component.h"
#include "engine/SharedVariable.h"
#include "engine/UiWidgets.h"
#include "settings/AplicationSettings.h"

#include <cstdint>

namespace stardrift {

class SelectGradient : public Component {
public:
    IntVariable* gradient1 = nullptr;
    IntVariable* gradient2 = nullptr;
    UiImage* grad1 = nullptr;
    UiImage* grad2 = nullptr;
    const AplicationSettings* S = nullptr;
    UiText* firstTxt = nullptr;
    UiText* secondTxt = nullptr;

    void UpdateGradient1(std::int32_t) {}
    void UpdateGradient2(std::int32_t) {}

protected:
    void OnEnable() override {}
};

} // namespace stardrift
