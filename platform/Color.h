// The RGBA colour record shared by the whole system and the colour library.
// Four 32-bit floats, nominally 0..1, sRGB-encoded. Deliberately a plain aggregate with no
// dependencies, so color/ can use it without linking anything of ours.
#pragma once

namespace stardrift {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Exact component comparison: shared colour variables use it to decide "changed".
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

} // namespace stardrift
