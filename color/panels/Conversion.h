// Conversion: the colour converter panel. Nine sliders edit one colour in sRGB (0-255),
// L*a*b* and LCh at once; moving a slider of one space recomputes the other two spaces and
// repositions their sliders. Every frame it writes the nine readouts and tints three swatches,
// or paints them black and shows their markers when the colour lies outside the sRGB gamut.
// Invariant: the panel's own slider writes happen while those sliders are not interactable,
// and the handlers ignore a slider that is not, so repositioning never feeds back.
#pragma once

#include "color/ColorPlus.h"
#include "engine/Component.h"
#include "engine/UiWidgets.h"
#include "platform/Color.h"

#include <string>

namespace stardrift {

class Conversion : public Component {
public:
    Color rgb;
    Lab lab;
    Lch lch;
    UiSlider* R = nullptr;
    UiSlider* G = nullptr;
    UiSlider* B = nullptr;
    UiSlider* L = nullptr;
    UiSlider* A = nullptr;
    UiSlider* B2 = nullptr;
    UiSlider* L2 = nullptr;
    UiSlider* C = nullptr;
    UiSlider* H = nullptr;
    UiText* rText = nullptr;
    UiText* gText = nullptr;
    UiText* bText = nullptr;
    UiText* lText = nullptr;
    UiText* aText = nullptr;
    UiText* b2Text = nullptr;
    UiText* l2Text = nullptr;
    UiText* cText = nullptr;
    UiText* hText = nullptr;
    UiImage* rgbImage = nullptr; // the first child of each swatch is its out-of-gamut marker
    UiImage* labImage = nullptr;
    UiImage* lchImage = nullptr;

    // Each is bound to its slider's value-changed notification with that slider as s; it does
    // nothing when s is null or not interactable.
    void OnRChange(UiSlider* s);
    void OnGChange(UiSlider* s);
    void OnBChange(UiSlider* s);
    void OnLChange(UiSlider* s);
    void OnAChange(UiSlider* s);
    void OnB2Change(UiSlider* s);
    void OnL2Change(UiSlider* s);
    void OnCChange(UiSlider* s);
    void OnHChange(UiSlider* s);

    // The readout text: label, then v rounded half to even, in plain decimal ("NaN" when v is).
    static std::string Readout(const char* label, float v);

protected:
    void OnFrame() override;

private:
    void SetRgb();
    void SetLab();
    void SetLch();
    void SetRgbSliders();
    void SetLabSliders();
    void SetLchSliders();
    // True when no sRGB channel is below 0 or above 1; no tolerance, NaN counts as inside.
    static bool isColorVisible(const Color& c);
    friend struct ConversionTestPeer;
};

} // namespace stardrift
