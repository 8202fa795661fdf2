// The real sky's astronomy against published values: sidereal time (Meeus, Astronomical Algorithms,
// 2nd ed., examples 12.a and 12.b), horizontal coordinates (example 13.b), precession by the
// rigorous method (example 21.b); the celestial poles stand at the latitude; the horizon frame's
// axes; the time-lapse clock. Each tolerance says what it allows for.
#include "platform/Services.h"
#include "scene/sky/SkyHorizon.h"
#include "scene/sky/SkyPrecession.h"
#include "scene/sky/SkyTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace stardrift {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// UTC ticks of a calendar instant (days from the civil calendar, Howard Hinnant's algorithm).
std::int64_t Ticks(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return (days * 86400 + hour * 3600 + minute * 60) * kTicksPerSecond +
           static_cast<std::int64_t>(std::llround(second * kTicksPerSecond));
}

// Degrees of an hours-minutes-seconds angle.
double Hms(double h, double m, double s) {
    return (h + m / 60.0 + s / 3600.0) * 15.0;
}

double Dms(double d, double m, double s) {
    return d < 0 ? d - m / 60.0 - s / 3600.0 : d + m / 60.0 + s / 3600.0;
}

// A second of time is 1/240 of a degree; the book gives sidereal time to 0.0001 s.
constexpr double kSiderealTolerance = 0.0002 / 240.0;

TEST(SkyTime, JulianDaysOfTheWallClock) {
    // Meeus example 12.a: 1987 April 10, 0h UT is JD 2446895.5; J2000 is JD 2451545.0.
    EXPECT_DOUBLE_EQ(JulianDayOfTicks(Ticks(1987, 4, 10)), 2446895.5);
    EXPECT_DOUBLE_EQ(JulianDayOfTicks(Ticks(2000, 1, 1, 12)), kJulianDayJ2000);
    EXPECT_DOUBLE_EQ(JulianDayOfTicks(0), 2440587.5);
    EXPECT_DOUBLE_EQ(JulianDayOfTicks(Ticks(1969, 12, 31, 18)), 2440587.25) << "before 1970 too";
}

TEST(SkyTime, MeanSiderealTimeAtGreenwich) {
    // Meeus example 12.a: 1987 April 10, 0h UT: θ0 = 13h10m46.3668s.
    EXPECT_NEAR(GreenwichMeanSiderealDegrees(JulianDayOfTicks(Ticks(1987, 4, 10))), Hms(13, 10, 46.3668),
                kSiderealTolerance);
    // Meeus example 12.b: 1987 April 10, 19h21m00s UT: θ0 = 128.7378734° (8h34m57.0896s).
    EXPECT_NEAR(GreenwichMeanSiderealDegrees(JulianDayOfTicks(Ticks(1987, 4, 10, 19, 21))), 128.7378734,
                kSiderealTolerance);
}

TEST(SkyTime, LocalSiderealTimeIsGreenwichsPlusTheEastLongitude) {
    const double jd = JulianDayOfTicks(Ticks(1987, 4, 10, 19, 21));
    const double greenwich = GreenwichMeanSiderealDegrees(jd);
    for (const double east : {0.0, 13.4, -77.0656, 179.99, -180.0}) {
        const double local = LocalMeanSiderealDegrees(jd, east);
        EXPECT_GE(local, 0.0);
        EXPECT_LT(local, 360.0);
        EXPECT_NEAR(std::remainder(local - greenwich - east, 360.0), 0.0, 1e-9) << east;
    }
}

TEST(SkyHorizon, VenusFromWashingtonAsInTheBook) {
    // Meeus example 13.b: Venus on 1987 April 10, 19h21m00s UT from the US Naval Observatory,
    // φ = +38°55'17", L = 77°03'56" west; H = 64.352133°, δ = -6°43'11.61": A = 68.0337° from the
    // south (248.0337° from the north), h = 15.1249°.
    const double latitude = Dms(38, 55, 17) * kDeg;
    const Horizontal h = ToHorizontal(64.352133 * kDeg, Dms(-6, 43, 11.61) * kDeg, latitude);
    EXPECT_NEAR(h.altitude / kDeg, 15.1249, 1e-4) << "the book's last digit";
    EXPECT_NEAR(h.azimuth / kDeg, 248.0337, 1e-4);

    // The same from the instant and the place: the book's θ0 is apparent sidereal time, ours mean;
    // nutation in right ascension parts them by 0.24 s of time, 0.001°.
    const double lst =
        LocalMeanSiderealDegrees(JulianDayOfTicks(Ticks(1987, 4, 10, 19, 21)), -Dms(77, 3, 56));
    const Horizontal fromTime =
        HorizontalAt({Hms(23, 9, 16.641) * kDeg, Dms(-6, 43, 11.61) * kDeg}, lst * kDeg, latitude);
    EXPECT_NEAR(fromTime.altitude / kDeg, 15.1249, 2e-3);
    EXPECT_NEAR(fromTime.azimuth / kDeg, 248.0337, 2e-3);
}

// Whatever the time, the north celestial pole stands at the latitude above the northern horizon,
// and the south pole as far below it.
TEST(SkyHorizon, TheCelestialPolesStandAtTheLatitude) {
    for (const double latitude : {-90.0, -66.5, -33.87, -0.01, 0.0, 23.44, 52.52, 78.2, 90.0}) {
        for (const double lst : {0.0, 1.3, 4.0}) {
            SCOPED_TRACE(latitude);
            const Horizontal north = HorizontalAt({0.7, 90.0 * kDeg}, lst, latitude * kDeg);
            const Horizontal south = HorizontalAt({2.1, -90.0 * kDeg}, lst, latitude * kDeg);
            EXPECT_NEAR(north.altitude / kDeg, latitude, 1e-9);
            EXPECT_NEAR(south.altitude / kDeg, -latitude, 1e-9);
            if (std::fabs(latitude) < 90.0) {
                EXPECT_NEAR(std::remainder(north.azimuth, 2.0 * std::numbers::pi), 0.0, 1e-9) << "due north";
                EXPECT_NEAR(south.azimuth / kDeg, 180.0, 1e-9) << "due south";
            }
        }
    }
}

// The frame: +y the zenith, +z north, +x east; the rotation and the per-star path agree.
TEST(SkyHorizon, TheHorizonFrameHasTheZenithUpNorthAheadAndEastToTheRight) {
    struct Case {
        Horizontal h;
        Vec3 direction;
    };
    for (const Case& c : {Case{{90.0 * kDeg, 0.0}, {0, 1, 0}}, Case{{0.0, 0.0}, {0, 0, 1}},
                          Case{{0.0, 90.0 * kDeg}, {1, 0, 0}}, Case{{0.0, 270.0 * kDeg}, {-1, 0, 0}},
                          Case{{-90.0 * kDeg, 0.0}, {0, -1, 0}}}) {
        const Vec3 v = HorizonDirection(c.h);
        EXPECT_NEAR(v.x, c.direction.x, 1e-6f);
        EXPECT_NEAR(v.y, c.direction.y, 1e-6f);
        EXPECT_NEAR(v.z, c.direction.z, 1e-6f);
    }
    // A star on the equator six hours before its transit rises due east (hour angle -90°).
    const Horizontal rising = ToHorizontal(-90.0 * kDeg, 0.0, 52.0 * kDeg);
    EXPECT_NEAR(rising.altitude, 0.0, 1e-12);
    EXPECT_NEAR(rising.azimuth / kDeg, 90.0, 1e-9);

    const double latitude = 38.9 * kDeg, lst = 2.3;
    const SkyRotation turn = EquatorToHorizon(lst, latitude);
    for (const Equatorial place : {Equatorial{0.0, 0.0}, Equatorial{1.0, 0.5}, Equatorial{4.0, -1.2},
                                   Equatorial{6.0, 1.5}, Equatorial{3.0, -0.1}}) {
        const Vec3 byRotation = turn(EquatorialDirection(place));
        const Vec3 byAngles = HorizonDirection(HorizontalAt(place, lst, latitude));
        // Float directions: a few units in the last place of a unit vector.
        EXPECT_NEAR(byRotation.x, byAngles.x, 1e-6f);
        EXPECT_NEAR(byRotation.y, byAngles.y, 1e-6f);
        EXPECT_NEAR(byRotation.z, byAngles.z, 1e-6f);
        EXPECT_NEAR(Length(byRotation), 1.0f, 1e-6f);
    }
}

TEST(SkyPrecession, ThetaPerseiCarriedTo2028AsInTheBook) {
    // Meeus example 21.b: θ Persei at J2000, corrected for proper motion to the date, α0 =
    // 41.054063°, δ0 = +49.227750°; on 2028 November 13.19 TD (JD 2462088.69): α = 41.547214°
    // (2h46m11.331s), δ = +49.348483° (+49°20'54.54"). The book's digits are 1e-6°.
    const Equatorial date = PrecessFromJ2000({41.054063 * kDeg, 49.227750 * kDeg}, 2462088.69);
    EXPECT_NEAR(date.ra / kDeg, 41.547214, 2e-6);
    EXPECT_NEAR(date.dec / kDeg, 49.348483, 2e-6);
}

TEST(SkyPrecession, J2000ItselfChangesNothingAndRightAscensionStaysInItsCircle) {
    const Equatorial same = PrecessFromJ2000({1.25, -0.5}, kJulianDayJ2000);
    EXPECT_NEAR(same.ra, 1.25, 1e-12);
    EXPECT_NEAR(same.dec, -0.5, 1e-12);
    // Just before 0h: the equinox's drift carries it over into the next circle, not past 2π.
    const Equatorial wrapped =
        PrecessFromJ2000({2.0 * std::numbers::pi - 1e-6, 0.0}, kJulianDayJ2000 + 36525.0);
    EXPECT_GE(wrapped.ra, 0.0);
    EXPECT_LT(wrapped.ra, 2.0 * std::numbers::pi);
    EXPECT_LT(wrapped.ra, 0.03) << "about 1.4° a century";
}

TEST(SkyClock, TheSkyTurnsFactorTimesAsFastAndNeverJumps) {
    const std::int64_t start = Ticks(2026, 12, 24, 6);
    SkyClock clock(start);
    const std::int64_t hour = 3600 * kTicksPerSecond;
    EXPECT_EQ(clock.SkyTicksAt(start + hour), start + hour) << "factor 1 is the wall clock";

    clock.SetFactor(60.0, start + hour);
    EXPECT_EQ(clock.SkyTicksAt(start + hour), start + hour) << "no jump when the factor changes";
    EXPECT_EQ(clock.SkyTicksAt(start + hour + 60 * kTicksPerSecond), start + 2 * hour);
    // In sidereal time: a minute of wall clock at 60x turns the sky as an hour does.
    const double turned = GreenwichMeanSiderealDegrees(
                              JulianDayOfTicks(clock.SkyTicksAt(start + hour + 60 * kTicksPerSecond))) -
                          GreenwichMeanSiderealDegrees(JulianDayOfTicks(start + hour));
    EXPECT_NEAR(std::remainder(turned, 360.0), 15.041, 1e-3);

    clock.SetFactor(0.0, start + 2 * hour);
    EXPECT_EQ(clock.SkyTicksAt(start + 5 * hour), clock.SkyTicksAt(start + 2 * hour)) << "stopped";
    EXPECT_EQ(clock.Factor(), 0.0);
}

} // namespace
} // namespace stardrift
