// UIColorRGB: the RGB colour picker. Three sliders (0 to 1, unscaled) edit one shared colour;
// the swatch shows it, a text beside each slider its channel as 0 to 255, and updateColor is
// raised after every edit. Listens to its sliders only while enabled.
// Invariant: while enabled each slider carries exactly one picker listener, none otherwise;
// disabling removes every run-time listener of the three sliders, not only the picker's.
#pragma once

#include "engine/Component.h"
#include "engine/EventChannel.h"
#include "engine/SharedVariable.h"
#include "engine/UiWidgets.h"
#include "platform/Color.h"

namespace stardrift {

class UIColorRGB : public Component {
public:
    // All six are expected; an absent one is skipped.
    UiSlider* R = nullptr;
    UiSlider* G = nullptr;
    UiSlider* B = nullptr;
    UiImage* colorActual = nullptr;
    // Optional: each shows its slider's value as a whole number from 0 to 255.
    UiText* RValue = nullptr;
    UiText* GValue = nullptr;
    UiText* BValue = nullptr;
    ColorVariable* colorToSet = nullptr;
    VoidChannel* updateColor = nullptr;

    // Sliders := c's red, green, blue, silently (alpha unused); then SetColorActive.
    void SetSliderData(const Color& c);
    // Swatch := the shared colour; each value text := its slider's value.
    void SetColorActive();
    // Each writes (R, G, B, 1) into colorToSet, refreshes the swatch, raises updateColor.
    // v is not used: the three sliders are read.
    void OnRChange(float v);
    void OnGChange(float v);
    void OnBChange(float v);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Edit();
    void RemoveListeners();
};

} // namespace stardrift
