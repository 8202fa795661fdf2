// SkyLight: see SkyLight.h.
#include "scene/sky/SkyLight.h"

#include "scene/StarColor.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

namespace {

// The curve's exponent: the flux ratio between the two ends maps to the brightness ratio 1 : kJustVisible.
const float kGamma = std::log10(kJustVisible) / (-0.4f * (kJustVisibleMagnitude - kFullBrightnessMagnitude));

} // namespace

double RelativeFlux(double magnitude) {
    return std::pow(10.0, -0.4 * magnitude);
}

float DisplayBrightness(float magnitude) {
    if (std::isnan(magnitude)) {
        return 0.0f;
    }
    const float relative = -0.4f * (magnitude - kFullBrightnessMagnitude); // log10 of the flux ratio
    return std::clamp(std::pow(10.0f, kGamma * relative), 0.0f, 1.0f);
}

float TemperatureFromBv(float bv) {
    const float b = std::clamp(std::isfinite(bv) ? bv : 0.65f, -0.4f, 2.0f);
    return 4600.0f * (1.0f / (0.92f * b + 1.7f) + 1.0f / (0.92f * b + 0.62f));
}

Color StarColorFromBv(std::optional<float> bv) {
    return bv ? StarColorFromTemperature(TemperatureFromBv(*bv)) : Color{1.0f, 1.0f, 1.0f, 1.0f};
}

} // namespace stardrift
