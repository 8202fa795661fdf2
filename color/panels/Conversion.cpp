// Conversion: see Conversion.h.
#include "color/panels/Conversion.h"

#include "engine/SceneObject.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <system_error>

namespace stardrift {

namespace {

// The null test comes first, so an unset slider is rejected before its flag is read. Every handler
// passes through here before it touches a colour field.
bool Accepts(const UiSlider* s) {
    return s && s->Interactable();
}

// Repositions three sliders without their handlers acting: flags off, values, flags on.
void WriteSliders(std::initializer_list<UiSlider*> sliders, std::initializer_list<float> values) {
    // Separate passes keep the whole group off while values are written, so a notification raised
    // from inside SetValue is dropped by Accepts. The earlier flag is not remembered: each
    // non-null slider ends up interactable.
    for (UiSlider* s : sliders) {
        if (s) {
            s->SetInteractable(false);
        }
    }
    auto v = values.begin();
    for (UiSlider* s : sliders) {
        if (s) {
            s->SetValue(*v);
        }
        // Advances for a null slider too, which keeps values paired by position: with {null, G,
        // B}, G still gets the second value. values therefore needs at least as many entries as
        // sliders.
        ++v;
    }
    for (UiSlider* s : sliders) {
        if (s) {
            s->SetInteractable(true);
        }
    }
}

void SetText(UiText* t, const char* label, float v) {
    if (t) {
        t->SetText(Conversion::Readout(label, v));
    }
}

void ShowMarker(UiImage* image, bool shown) {
    if (!image) {
        return;
    }
    if (SceneObject* marker = image->FirstChild()) {
        marker->SetActive(shown);
    }
}

void Tint(UiImage* image, const Color& c) {
    if (image) {
        image->SetColor(c);
    }
}

} // namespace

// Under the default rounding mode 2.5 gives "2", 3.5 gives "4" and -0.4 gives "0". NaN and the
// infinities return early with fixed words.
std::string Conversion::Readout(const char* label, float v) {
    std::string out(label);
    if (std::isnan(v)) {
        return out + "NaN";
    }
    if (std::isinf(v)) {
        return out + (v > 0 ? "Infinity" : "-Infinity");
    }
    // nearbyint rounds half to even; adding 0 turns -0 into 0.
    const double rounded = std::nearbyint(static_cast<double>(v)) + 0.0;
    // Ample for any finite float: the largest has 39 integer digits, plus a sign, and precision 0
    // writes no decimal point.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 0);
    if (res.ec == std::errc{}) {
        out.append(buf, res.ptr);
    }
    return out;
}

void Conversion::OnRChange(UiSlider* s) {
    if (Accepts(s)) {
        // Slider units to channel units: 51 becomes 0.2. The other two channels keep their stored
        // values and are not read back from their sliders.
        rgb.r = s->Value() / 255.0f;
        SetRgb();
    }
}
void Conversion::OnGChange(UiSlider* s) {
    if (Accepts(s)) {
        rgb.g = s->Value() / 255.0f;
        SetRgb();
    }
}
void Conversion::OnBChange(UiSlider* s) {
    if (Accepts(s)) {
        rgb.b = s->Value() / 255.0f;
        SetRgb();
    }
}
void Conversion::OnLChange(UiSlider* s) {
    if (Accepts(s)) {
        lab.l = s->Value();
        SetLab();
    }
}
void Conversion::OnAChange(UiSlider* s) {
    if (Accepts(s)) {
        lab.a = s->Value();
        SetLab();
    }
}
void Conversion::OnB2Change(UiSlider* s) {
    if (Accepts(s)) {
        lab.b = s->Value();
        SetLab();
    }
}
void Conversion::OnL2Change(UiSlider* s) {
    if (Accepts(s)) {
        lch.l = s->Value();
        SetLch();
    }
}
void Conversion::OnCChange(UiSlider* s) {
    if (Accepts(s)) {
        lch.c = s->Value();
        SetLch();
    }
}
void Conversion::OnHChange(UiSlider* s) {
    if (Accepts(s)) {
        lch.h = s->Value();
        SetLch();
    }
}

// rgb keeps its alpha here; the other two spaces always give alpha 1.
void Conversion::SetRgb() {
    // Both spaces are derived straight from the edited one, before the slider writes that read
    // them. The edited space's own sliders are left alone, so the one being dragged is not
    // rewritten.
    lab = ColorPlus::ToLab(rgb);
    lch = ColorPlus::ToLch(rgb);
    SetLabSliders();
    SetLchSliders();
}

void Conversion::SetLab() {
    rgb = ColorPlus::ToRgb(lab);
    lch = ColorPlus::ToLch(lab);
    SetRgbSliders();
    SetLchSliders();
}

void Conversion::SetLch() {
    rgb = ColorPlus::ToRgb(lch);
    lab = ColorPlus::ToLab(lch);
    SetRgbSliders();
    SetLabSliders();
}

void Conversion::SetRgbSliders() {
    WriteSliders({R, G, B}, {rgb.r * 255.0f, rgb.g * 255.0f, rgb.b * 255.0f});
}
void Conversion::SetLabSliders() {
    WriteSliders({L, A, B2}, {lab.l, lab.a, lab.b});
}
void Conversion::SetLchSliders() {
    WriteSliders({L2, C, H}, {lch.l, lch.c, lch.h});
}

bool Conversion::isColorVisible(const Color& c) {
    // The bounds themselves count as inside. A channel of 1.001 is outside, although its readout,
    // 255.255 rounded, still says 255.
    const auto outside = [](float v) { return v < 0.0f || v > 1.0f; };
    return !(outside(c.r) || outside(c.g) || outside(c.b));
}

void Conversion::OnFrame() {
    SetText(rText, " R: ", rgb.r * 255.0f);
    SetText(gText, " G: ", rgb.g * 255.0f);
    SetText(bText, " B: ", rgb.b * 255.0f);
    SetText(lText, " L: ", lab.l);
    SetText(aText, " A: ", lab.a);
    SetText(b2Text, " B: ", lab.b);
    SetText(l2Text, " L: ", lch.l);
    SetText(cText, " C: ", lch.c);
    SetText(hText, " H: ", lch.h);

    // Only rgb is tested; the other two swatches follow it.
    const bool visible = isColorVisible(rgb);
    // Set on every frame in both directions, so the markers go away again once the colour is back
    // in range.
    for (UiImage* image : {rgbImage, labImage, lchImage}) {
        ShowMarker(image, !visible);
    }
    if (visible) {
        Tint(rgbImage, rgb);
        Tint(labImage, ColorPlus::ToRgb(lab));
        Tint(lchImage, ColorPlus::ToRgb(lch));
    } else {
        const Color black{0.0f, 0.0f, 0.0f, 1.0f};
        Tint(rgbImage, black);
        Tint(labImage, black);
        Tint(lchImage, black);
    }
}

} // namespace stardrift
