// Gradients: see Gradients.h.
#include "color/panels/Gradients.h"

#include "color/ColorPlus.h"

#include <algorithm>

namespace stardrift {

namespace {

void Tint(const std::vector<UiImage*>& row, std::size_t i, const Color& c) {
    if (i < row.size() && row[i]) {
        row[i]->SetColor(c);
    }
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

// Dividing by n - 1 puts both end colours on swatches: five swatches get 0, 0.25, 0.5, 0.75 and 1.
// The n > 1 test avoids a division by zero for one swatch.
float Gradients::BlendFactor(std::size_t i, std::size_t n) {
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}

void Gradients::OnFrame() {
    // With an empty first row the loop never runs, so the other rows are left untouched too.
    const std::size_t n = firstRow.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float t = BlendFactor(i, n);
        const float k = std::clamp(t, 0.0f, 1.0f);
        Tint(firstRow, i,
             {Lerp(from.r, to.r, k), Lerp(from.g, to.g, k), Lerp(from.b, to.b, k), Lerp(from.a, to.a, k)});
        Tint(secondRow, i, ColorPlus::LerpInLab(from, to, t));
        // The two arcs complete the hue circle: between 30 and 90 degrees they span 60 and 300.
        Tint(thirdRow, i, ColorPlus::LerpInLch(from, to, t, LerpMode::ShorterWay));
        Tint(fourthRow, i, ColorPlus::LerpInLch(from, to, t, LerpMode::LongerWay));
    }
}

} // namespace stardrift
