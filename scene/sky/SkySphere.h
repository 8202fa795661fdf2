// SkySphere: the catalogue's sky as a star field at infinity. Its own frame, the sky frame, is the
// equatorial one with two axes swapped (+x towards ra 0, +y the north celestial pole, +z ra 90°),
// so that the turn into the horizon frame (EquatorToHorizon, whose frame is mirrored against the
// equatorial one) is a proper rotation that an object's quaternion can hold. Stars, glow and
// lines are made in the sky frame once per build; each frame only the turn changes.
// Not here: reading the catalogue (SkyCatalogue.h) or the component that turns (SkyTurn.h).
#pragma once

#include "engine/StarField.h"
#include "platform/Math.h"
#include "scene/sky/SkyCatalogue.h"
#include "scene/sky/SkyPrecession.h"

#include <span>
#include <vector>

namespace stardrift {

// The rotation carrying J2000 equatorial directions to those of a date's mean equator and
// equinox, as its three columns (the images of the J2000 axes).
struct PrecessionTurn {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Vec3 operator()(const Vec3& j2000) const { return x * j2000.x + y * j2000.y + z * j2000.z; }
};
PrecessionTurn PrecessionFromJ2000(double julianDay);

// The sky frame's direction of an equatorial one (the y and z axes swapped).
inline Vec3 SkyFrameOf(const Vec3& equatorial) {
    return {equatorial.x, equatorial.z, equatorial.y};
}

// The unit direction, in the sky frame, of a J2000 place carried to the date of precession.
Vec3 SkyDirection(SkyPoint j2000, const PrecessionTurn& precession);

// Star::size (pixels at 1080 px height) of a star shown at brightness 0..1: it grows gently, so
// the brightest stars stand out by light more than by size, as on a real night.
float SkyStarSize(float brightness);

// A star's alpha is its DisplayBrightness times this, held to 1: a sprite covers a few pixels of
// a tinted background, where the eye's faintest stars need more than their share of light to show.
inline constexpr float kSkyStarGain = 3.0f;

// One Star per catalogue star at or brighter than magnitudeLimit, in catalogue order: a unit
// direction in the sky frame, the colour of its B-V with its gained DisplayBrightness as alpha, a size from
// SkyStarSize and a twinkle phase drawn from its Hipparcos number (the same on every build).
std::vector<Star> SkyStars(std::span<const SkyStar> catalogue, const PrecessionTurn& precession,
                           float magnitudeLimit);

// The rotation of a sky-frame object in the horizon frame (+y zenith, +z north, +x east) at local
// sidereal time and latitude, in radians: q * SkyFrameOf(e) == EquatorToHorizon(...)(e).
Quat HorizonTurn(double localSiderealTime, double latitude);

// The unit quaternion of the proper rotation whose matrix has the columns c0, c1, c2.
Quat QuatFromColumns(const Vec3& c0, const Vec3& c1, const Vec3& c2);

} // namespace stardrift
