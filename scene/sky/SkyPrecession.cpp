// SkyPrecession: see SkyPrecession.h. With J2000 as the starting epoch Meeus' T is 0, so the
// three angles are polynomials in t alone (21.2).
#include "scene/sky/SkyPrecession.h"

#include "scene/sky/SkyTime.h"

#include <cmath>
#include <numbers>

namespace stardrift {

namespace {

constexpr double kArcsecond = std::numbers::pi / (180.0 * 3600.0);

} // namespace

Equatorial PrecessFromJ2000(Equatorial place, double julianDay) {
    const double t = (julianDay - kJulianDayJ2000) / kDaysPerJulianCentury;
    const double zeta = (2306.2181 * t + 0.30188 * t * t + 0.017998 * t * t * t) * kArcsecond;
    const double z = (2306.2181 * t + 1.09468 * t * t + 0.018203 * t * t * t) * kArcsecond;
    const double theta = (2004.3109 * t - 0.42665 * t * t - 0.041833 * t * t * t) * kArcsecond;

    const double a = std::cos(place.dec) * std::sin(place.ra + zeta);
    const double b = std::cos(theta) * std::cos(place.dec) * std::cos(place.ra + zeta) -
                     std::sin(theta) * std::sin(place.dec);
    const double c = std::sin(theta) * std::cos(place.dec) * std::cos(place.ra + zeta) +
                     std::cos(theta) * std::sin(place.dec);
    // Near a pole asin loses its digits; the length of (a, b) keeps them (Meeus 21.4's remark).
    const double dec = std::atan2(c, std::hypot(a, b));
    double ra = std::atan2(a, b) + z;
    ra = std::fmod(ra, 2.0 * std::numbers::pi);
    return {ra < 0.0 ? ra + 2.0 * std::numbers::pi : ra, dec};
}

} // namespace stardrift
