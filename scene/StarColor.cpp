// StarColor: see StarColor.h.
#include "scene/StarColor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace stardrift {

namespace {

// The temperature table: blackbody colours in sRGB, normalised so the brightest channel is 1.
struct TemperatureColor {
    float kelvin, r, g, b;
};
// Kelvin must rise strictly from row to row: the search relies on the order and the interpolation
// divides by the gap. The first and last rows also set the clamping range.
constexpr std::array<TemperatureColor, 21> kTemperatures{{
    {1000, 255, 56, 0},     {1500, 255, 109, 0},    {2000, 255, 137, 18},   {2500, 255, 161, 72},
    {3000, 255, 180, 107},  {3500, 255, 196, 137},  {4000, 255, 209, 163},  {4500, 255, 219, 186},
    {5000, 255, 228, 206},  {5500, 255, 236, 224},  {6000, 255, 243, 239},  {6500, 255, 249, 253},
    {7000, 245, 243, 255},  {8000, 227, 233, 255},  {9000, 214, 225, 255},  {10000, 204, 219, 255},
    {12000, 191, 211, 255}, {15000, 179, 204, 255}, {20000, 168, 197, 255}, {30000, 159, 190, 255},
    {40000, 155, 188, 255},
}};

} // namespace

Color StarColorFromTemperature(float kelvin) {
    // Infinities become 6500 K as well, instead of being clamped to an end of the table.
    const float k = std::clamp(std::isfinite(kelvin) ? kelvin : 6500.0f, kTemperatures.front().kelvin,
                               kTemperatures.back().kelvin);
    // Starting at 1 keeps row i - 1 valid. For 5750 K the loop stops at the 6000 row, so t is 0.5
    // and green is (236 + 243) / 2 / 255, about 0.94.
    std::size_t i = 1;
    while (i + 1 < kTemperatures.size() && kTemperatures[i].kelvin < k) {
        ++i;
    }
    const TemperatureColor& a = kTemperatures[i - 1];
    const TemperatureColor& b = kTemperatures[i];
    const float t = (k - a.kelvin) / (b.kelvin - a.kelvin);
    auto mix = [t](float x, float y) { return (x + (y - x) * t) / 255.0f; };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 1.0f};
}

} // namespace stardrift
