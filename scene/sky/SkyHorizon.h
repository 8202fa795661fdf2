// SkyHorizon: where a star stands for an observer: equatorial to horizontal coordinates (Meeus,
// Astronomical Algorithms, 2nd ed., ch. 13; no refraction), and the observer's horizon as the
// world frame the scene draws in: +y the zenith, +z north, +x east, one unit vector per star.
// Azimuth here is measured from north through east (Meeus measures it from the south).
// The frame's rotation is made once per frame and applied to every star: nothing allocates.
#pragma once

#include "platform/Math.h"
#include "scene/sky/SkyPrecession.h"

#include <span>

namespace stardrift {

// Altitude above the horizon and azimuth from north through east, in radians.
struct Horizontal {
    double altitude = 0.0; // -π/2..π/2
    double azimuth = 0.0;  // 0 <= azimuth < 2π
};

// The horizontal place of a star at local hour angle hourAngle (west of the meridian positive)
// and declination dec, seen from latitude (north positive); all in radians (Meeus 13.5, 13.6).
Horizontal ToHorizontal(double hourAngle, double dec, double latitude);

// The same from a place and the local sidereal time, in radians: the hour angle is lst - ra.
Horizontal HorizontalAt(Equatorial place, double localSiderealTime, double latitude);

// The unit vector towards h in the horizon frame: +y the zenith, +z north, +x east.
Vec3 HorizonDirection(Horizontal h);

// The unit vector of an equatorial place: +x towards ra 0 on the equator, +y ra 90°, +z the north
// celestial pole.
Vec3 EquatorialDirection(Equatorial place);

// The turn from equatorial directions to the horizon frame at one instant and place: rows are the
// frame's east, zenith and north in equatorial terms.
struct SkyRotation {
    Vec3 east, zenith, north;
    Vec3 operator()(const Vec3& equatorial) const {
        return {Dot(east, equatorial), Dot(zenith, equatorial), Dot(north, equatorial)};
    }
};

// The rotation for the local sidereal time and latitude, in radians.
SkyRotation EquatorToHorizon(double localSiderealTime, double latitude);

// Turns every direction of equatorial into out (of the same length; fewer are left alone).
void TurnToHorizon(const SkyRotation& rotation, std::span<const Vec3> equatorial, std::span<Vec3> out);

} // namespace stardrift
