// SkyTime: the astronomer's clock for the real sky: the Julian day of a wall-clock instant, mean
// sidereal time at Greenwich and at the observer (Meeus, Astronomical Algorithms, 2nd ed., ch. 12),
// and the time-lapse clock that lets the sky turn faster than the day. Pure functions and one value
// type; no clock is read here (the caller passes the wall clock's UTC ticks).
// UTC stands in for UT and for dynamical time: the difference (under a second and about a minute)
// moves no star by a pixel.
#pragma once

#include <cstdint>

namespace stardrift {

inline constexpr double kJulianDayJ2000 = 2451545.0; // 2000 January 1.5 TD
inline constexpr double kDaysPerJulianCentury = 36525.0;

// The Julian day of utcTicks (100 ns ticks since 1970-01-01T00:00:00 UTC, as WallClock gives them).
double JulianDayOfTicks(std::int64_t utcTicks);

// Mean sidereal time at Greenwich at julianDay (UT), in degrees 0 <= θ0 < 360 (Meeus 12.4).
double GreenwichMeanSiderealDegrees(double julianDay);
// The same at a place eastLongitudeDegrees east of Greenwich (west negative), 0 <= θ < 360.
double LocalMeanSiderealDegrees(double julianDay, double eastLongitudeDegrees);

// The sky's own time: the wall clock's, or faster. From the instant it is anchored it runs factor
// times as fast as the wall clock, so the sphere turns factor times its true rate; changing the
// factor re-anchors at that instant, so the sky never jumps. Factor 0 stops it; a negative one
// runs it backwards. A value: copy freely; nothing allocates.
class SkyClock {
public:
    // At wall-clock utcTicks the sky shows that very instant, at factor 1.
    explicit SkyClock(std::int64_t utcTicks) : wallAnchor_(utcTicks), skyAnchor_(utcTicks) {}

    // The sky's instant, in UTC ticks, at wall-clock utcTicks.
    std::int64_t SkyTicksAt(std::int64_t utcTicks) const;
    double Factor() const { return factor_; }
    // From wall-clock utcTicks on, the sky runs factor times as fast; until then as before.
    void SetFactor(double factor, std::int64_t utcTicks);

private:
    std::int64_t wallAnchor_;
    std::int64_t skyAnchor_;
    double factor_ = 1.0;
};

} // namespace stardrift
