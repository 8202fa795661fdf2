// SkyTime: see SkyTime.h. Sidereal time in double precision: a day is 360.98565° of turning, and
// 37 years of days from J2000 must keep their hundredths of a second.
#include "scene/sky/SkyTime.h"

#include "platform/Services.h"

#include <cmath>

namespace stardrift {

namespace {

constexpr double kJulianDayUnixEpoch = 2440587.5; // 1970 January 1, 0h UT
constexpr double kTicksPerDay = 86400.0 * static_cast<double>(kTicksPerSecond);

double Wrap360(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

} // namespace

double JulianDayOfTicks(std::int64_t utcTicks) {
    // Whole days and the rest apart, so the day keeps its fraction to the tick.
    const std::int64_t ticksPerDay = static_cast<std::int64_t>(kTicksPerDay);
    std::int64_t days = utcTicks / ticksPerDay;
    std::int64_t rest = utcTicks % ticksPerDay;
    if (rest < 0) {
        rest += ticksPerDay;
        --days;
    }
    return kJulianDayUnixEpoch + static_cast<double>(days) + static_cast<double>(rest) / kTicksPerDay;
}

double GreenwichMeanSiderealDegrees(double julianDay) {
    const double days = julianDay - kJulianDayJ2000;
    const double t = days / kDaysPerJulianCentury;
    return Wrap360(280.46061837 + 360.98564736629 * days + 0.000387933 * t * t - t * t * t / 38710000.0);
}

double LocalMeanSiderealDegrees(double julianDay, double eastLongitudeDegrees) {
    return Wrap360(GreenwichMeanSiderealDegrees(julianDay) + eastLongitudeDegrees);
}

std::int64_t SkyClock::SkyTicksAt(std::int64_t utcTicks) const {
    const double elapsed = static_cast<double>(utcTicks - wallAnchor_);
    return skyAnchor_ + static_cast<std::int64_t>(std::llround(elapsed * factor_));
}

void SkyClock::SetFactor(double factor, std::int64_t utcTicks) {
    skyAnchor_ = SkyTicksAt(utcTicks);
    wallAnchor_ = utcTicks;
    factor_ = factor;
}

} // namespace stardrift
