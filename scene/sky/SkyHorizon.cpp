// SkyHorizon: see SkyHorizon.h. The horizontal place comes from the two components Meeus' 13.5
// divides, so atan2 settles the quadrant without a case per sign.
#include "scene/sky/SkyHorizon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stardrift {

Horizontal ToHorizontal(double hourAngle, double dec, double latitude) {
    // Meeus 13.5 measures A from the south: tan A = sin H / (cos H sin φ - tan δ cos φ). Counted
    // from the north through east, both components change sign.
    const double east = -std::cos(dec) * std::sin(hourAngle);
    const double north =
        std::cos(latitude) * std::sin(dec) - std::sin(latitude) * std::cos(dec) * std::cos(hourAngle);
    const double up =
        std::sin(latitude) * std::sin(dec) + std::cos(latitude) * std::cos(dec) * std::cos(hourAngle); // 13.6
    double azimuth = std::atan2(east, north);
    if (azimuth < 0.0) {
        azimuth += 2.0 * std::numbers::pi;
    }
    return {std::asin(std::clamp(up, -1.0, 1.0)), azimuth};
}

Horizontal HorizontalAt(Equatorial place, double localSiderealTime, double latitude) {
    return ToHorizontal(localSiderealTime - place.ra, place.dec, latitude);
}

Vec3 HorizonDirection(Horizontal h) {
    const double flat = std::cos(h.altitude);
    return {static_cast<float>(flat * std::sin(h.azimuth)), static_cast<float>(std::sin(h.altitude)),
            static_cast<float>(flat * std::cos(h.azimuth))};
}

Vec3 EquatorialDirection(Equatorial place) {
    const double flat = std::cos(place.dec);
    return {static_cast<float>(flat * std::cos(place.ra)), static_cast<float>(flat * std::sin(place.ra)),
            static_cast<float>(std::sin(place.dec))};
}

SkyRotation EquatorToHorizon(double localSiderealTime, double latitude) {
    // ToHorizontal's three components with H = θ - α written out in the equatorial direction.
    const auto f = [](double v) { return static_cast<float>(v); };
    const double st = std::sin(localSiderealTime), ct = std::cos(localSiderealTime);
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    return {{f(-st), f(ct), 0.0f}, {f(cp * ct), f(cp * st), f(sp)}, {f(-sp * ct), f(-sp * st), f(cp)}};
}

void TurnToHorizon(const SkyRotation& rotation, std::span<const Vec3> equatorial, std::span<Vec3> out) {
    const std::size_t n = std::min(equatorial.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = rotation(equatorial[i]);
    }
}

} // namespace stardrift
