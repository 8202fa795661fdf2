// SkySphere: see SkySphere.h. Precession is a rotation, so carrying the three axes once gives the
// matrix, and 41k stars cost a multiply each instead of the rigorous formulae' trigonometry.
#include "scene/sky/SkySphere.h"

#include "scene/sky/SkyHorizon.h"
#include "scene/sky/SkyLight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stardrift {

PrecessionTurn PrecessionFromJ2000(double julianDay) {
    constexpr double kQuarter = std::numbers::pi / 2.0;
    const auto axis = [&](Equatorial place) {
        return EquatorialDirection(PrecessFromJ2000(place, julianDay));
    };
    return {axis({0.0, 0.0}), axis({kQuarter, 0.0}), axis({0.0, kQuarter})};
}

Vec3 SkyDirection(SkyPoint j2000, const PrecessionTurn& precession) {
    const Vec3 e = EquatorialDirection({static_cast<double>(j2000.ra), static_cast<double>(j2000.dec)});
    return SkyFrameOf(precession(e));
}

float SkyStarSize(float brightness) {
    return 1.5f + 9.0f * std::pow(std::clamp(brightness, 0.0f, 1.0f), 0.75f);
}

std::vector<Star> SkyStars(std::span<const SkyStar> catalogue, const PrecessionTurn& precession,
                           float magnitudeLimit) {
    std::vector<Star> stars;
    stars.reserve(catalogue.size());
    for (const SkyStar& s : catalogue) {
        if (!(s.magnitude <= magnitudeLimit)) {
            continue;
        }
        Star star;
        star.position = SkyDirection(s.place, precession);
        star.color = StarColorFromBv(s.bv);
        const float brightness = DisplayBrightness(s.magnitude);
        star.color.a = std::min(1.0f, kSkyStarGain * brightness);
        star.size = SkyStarSize(brightness);
        // Golden-ratio steps of the number spread the phases evenly and never change.
        star.twinklePhase = static_cast<float>(
            std::fmod(static_cast<double>(s.hip) * 0.6180339887498949, 1.0) * 2.0 * std::numbers::pi);
        stars.push_back(star);
    }
    return stars;
}

Quat HorizonTurn(double localSiderealTime, double latitude) {
    const SkyRotation r = EquatorToHorizon(localSiderealTime, latitude);
    // The sky frame's axes are the equatorial x, z and y: their images are the columns.
    return QuatFromColumns(r({1, 0, 0}), r({0, 0, 1}), r({0, 1, 0}));
}

Quat QuatFromColumns(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
    // Shepperd's method: divide by the largest of the four candidates, so no root is near zero.
    const float m00 = c0.x, m11 = c1.y, m22 = c2.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(1.0f + trace);
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(std::max(0.0f, 1.0f + m00 - m11 - m22));
        q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(std::max(0.0f, 1.0f + m11 - m00 - m22));
        q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        const float s = 2.0f * std::sqrt(std::max(0.0f, 1.0f + m22 - m00 - m11));
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
    }
    return q.Normalized();
}

} // namespace stardrift
