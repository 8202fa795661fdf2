// SpriteReach: see the header. The light falls with the distance from the centre, so the reach
// is found by halving the interval; the table is small enough to make on every renderer start.
#include "backends/gl/SpriteReach.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

float StarSpriteLight(float r2, float peak) {
    const float edge = std::max(1.0f - r2, 0.0f);
    const float core = std::exp(-16.0f * r2);
    const float halo = 0.24f * std::exp(-4.5f * r2) * edge;
    const float glow = 0.07f * edge * edge;
    return peak * (core + halo + glow) + peak * 0.35f * core * core;
}

float SpriteReach(float peak) {
    if (!(StarSpriteLight(0.0f, peak) >= kUnseenLight)) {
        return 0.0f;
    }
    if (StarSpriteLight(1.0f, peak) >= kUnseenLight) {
        return 1.0f;
    }
    float seen = 0.0f, unseen = 1.0f; // radii where the light is and is not enough
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (seen + unseen);
        (StarSpriteLight(mid * mid, peak) >= kUnseenLight ? seen : unseen) = mid;
    }
    return unseen;
}

std::array<float, kReachEntries> SpriteReachTable() {
    std::array<float, kReachEntries> table{};
    for (std::size_t k = 0; k < kReachEntries; ++k) {
        const float octaves = static_cast<float>(k) / kReachStepsPerOctave - kReachOctaves;
        table[k] = SpriteReach(std::exp2(octaves));
    }
    return table;
}

} // namespace stardrift
