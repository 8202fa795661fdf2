// UIColorRGB: see UIColorRGB.h.
#include "ui/UIColorRGB.h"

#include "ui/ShareLook.h"

#include <string>
#include <utility>

namespace stardrift {

// Keeps three sliders, a swatch and a shared colour in step. Enabling hooks the sliders and loads
// the shared colour into them; from then on a slider change runs Edit, which writes the colour,
// refreshes the display and raises updateColor. Disabling or destroying unhooks the sliders.
void UIColorRGB::OnEnable() {
    if (R) {
        R->OnValueChanged().AddListener([this](float) { OnRChange(R->Value()); });
    }
    if (G) {
        G->OnValueChanged().AddListener([this](float) { OnGChange(G->Value()); });
    }
    if (B) {
        B->OnValueChanged().AddListener([this](float) { OnBChange(B->Value()); });
    }
    if (colorToSet) {
        SetSliderData(colorToSet->Value());
    }
}

void UIColorRGB::OnDisable() {
    RemoveListeners();
}
void UIColorRGB::OnDestroy() {
    RemoveListeners();
}

void UIColorRGB::RemoveListeners() {
    for (UiSlider* s : {R, G, B}) {
        if (s) {
            s->OnValueChanged().RemoveAllListeners();
        }
    }
}

void UIColorRGB::SetSliderData(const Color& c) {
    // The setters must stay silent: a notifying one would run Edit after the first slider, storing
    // the new red with the old green and blue.
    if (R) {
        R->SetValueWithoutNotify(c.r);
    }
    if (G) {
        G->SetValueWithoutNotify(c.g);
    }
    if (B) {
        B->SetValueWithoutNotify(c.b);
    }
    SetColorActive();
}

void UIColorRGB::SetColorActive() {
    if (colorActual && colorToSet) {
        colorActual->SetColor(colorToSet->Value());
    }
    const std::pair<UiSlider*, UiText*> channels[] = {{R, RValue}, {G, GValue}, {B, BValue}};
    for (const auto& [slider, text] : channels) {
        if (slider && text) {
            text->SetText(std::to_string(ChannelByte(slider->Value())));
        }
    }
}

void UIColorRGB::OnRChange(float) {
    Edit();
}
void UIColorRGB::OnGChange(float) {
    Edit();
}
void UIColorRGB::OnBChange(float) {
    Edit();
}

void UIColorRGB::Edit() {
    // All three sliders are read whichever one moved; an absent slider counts as 0, and alpha
    // becomes 1 whatever the shared colour held.
    const Color c{R ? R->Value() : 0.0f, G ? G->Value() : 0.0f, B ? B->Value() : 0.0f, 1.0f};
    if (colorToSet) {
        colorToSet->SetValue(c); // its listeners run before updateColor is raised
    }
    SetColorActive();
    if (updateColor) {
        updateColor->Raise();
    }
}

} // namespace stardrift
