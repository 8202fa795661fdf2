// SkyPrecession: a star's J2000 place carried to the equator and equinox of a date by the
// rigorous method (Meeus, Astronomical Algorithms, 2nd ed., ch. 21, formulae 21.2 to 21.4). The
// catalogue gives J2000 places; the sky over the user stands on today's equator, some 20 arc
// minutes along by 2026. No nutation, aberration or proper motion: each is under an arc minute.
#pragma once

namespace stardrift {

// Right ascension and declination, in radians: 0 <= ra < 2π, -π/2 <= dec <= π/2.
struct Equatorial {
    double ra = 0.0;
    double dec = 0.0;
};

// place (mean equator and equinox of J2000) on the mean equator and equinox of julianDay.
Equatorial PrecessFromJ2000(Equatorial place, double julianDay);

} // namespace stardrift
