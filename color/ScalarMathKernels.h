// The bodies of ScalarMath.h's functions, for the library's own sources to inline (ColorPlus.cpp) and
// for ScalarMath.cpp to export. Internal linkage: every user is built with the library's flags, so
// each copy rounds exactly like the exported one that the tests check.
//
// Each function evaluates a short polynomial in double precision on the float arguments (exact in
// double), with a relative error below 2^-43, and rounds to float once. Before rounding it checks
// that the double lies farther than 2^-39 (relative) from every midpoint between two floats, so that
// the rounding cannot go the wrong way; about one result in 16000 fails that check and is computed
// again by the C library's double-precision function, as are the inputs outside a kernel's range
// (NaN, infinities, zeros where they are special, very large arguments, results outside the normal
// float range). That function has the float functions' special values, and rounded to float it is
// the reference the tests compare with. The fallback branch is rarely taken, so it predicts well.
// The tables are built at compile time from correctly rounded constant maths: GCC's folding of its
// math builtins, or platform/StdCompat.h's equal results where the compiler folds none.
#pragma once

#include "platform/StdCompat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace stardrift::scalar_math::kernels {
namespace {

#define STARDRIFT_SCALAR_INLINE [[gnu::always_inline]] inline

// pi and ln 2 as double-double pairs: the nearest double and the remainder.
constexpr double kPi = 3.141592653589793238;
constexpr double kPiLo = compat::ConstSin(kPi); // sin(pi - e) = e to far below an ulp of e
constexpr double kLn2 = 0.693147180559945309;
constexpr double kLn2Lo = 0x1.abc9e3b39803fp-56;
constexpr float kFloatMax = std::numeric_limits<float>::max();

// v + kRoundShift - kRoundShift is v rounded to the nearest integer for |v| < 2^51, and the low bits
// of v + kRoundShift hold that integer in two's complement.
constexpr double kRoundShift = 0x1.8p52;

STARDRIFT_SCALAR_INLINE double RoundNearest(double v, std::int64_t& n) {
    const double shifted = v + kRoundShift;
    n = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(shifted) -
                                  std::bit_cast<std::uint64_t>(kRoundShift));
    return shifted - kRoundShift;
}

// x rounded to `bits` significant bits (x > 0), so that products with short factors stay exact.
constexpr double RoundToBits(double x, int bits) {
    int e = 0;
    double m = x;
    while (m >= 1.0) {
        m *= 0.5;
        ++e;
    }
    while (m < 0.5) {
        m *= 2.0;
        --e;
    }
    const double scale = compat::ConstLdexp(1.0, bits);
    return compat::ConstLdexp(static_cast<double>(static_cast<std::int64_t>(m * scale + 0.5)) / scale, e);
}

// True when d lies within kMidpointTolerance double ulps (2^-39 relative) of the midpoint between two
// normal floats, which sits at 1 << 28 in the 29 bits a float drops: its rounding is not certain.
constexpr std::uint64_t kMidpointTolerance = std::uint64_t{1} << 14;
STARDRIFT_SCALAR_INLINE bool NearMidpoint(double d) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    return ((bits - ((std::uint64_t{1} << 28) - kMidpointTolerance)) & 0x1fffffffULL) <=
           2 * kMidpointTolerance;
}

// True when d cannot be rounded to float safely: outside the normal float range, or near a midpoint.
STARDRIFT_SCALAR_INLINE bool NeedsFallback(double d) {
    const std::uint64_t magnitude = std::bit_cast<std::uint64_t>(d) & 0x7fffffffffffffffULL;
    constexpr std::uint64_t kFloatMin = 0x3810000000000000ULL; // 2^-126
    constexpr std::uint64_t kFloatEnd = 0x47f0000000000000ULL; // 2^128
    return (magnitude - kFloatMin >= kFloatEnd - kFloatMin) | NearMidpoint(d);
}

// --- x^e for a fixed exponent e ---

// x = 2^k m with m in [1, 2); m falls in interval i of width 1/128, whose midpoint's reciprocal,
// rounded to 28 bits, is invc: m * invc (24 + 28 bits) and u = m * invc - 1 are exact, |u| <= 2^-8.
// Then x^e = 2^(k e) * invc^-e * (1 + u)^e, the last by its binomial series to u^4 (remainder below
// 2^-44 for |e| <= 3).
template <compat::FloatParam E> struct PowTables {
    std::array<double, 254> scale{}; // 2^(k e), k = -126..127
    std::array<double, 128> invc{};
    std::array<double, 128> rootc{}; // invc^-e
    double b1 = 0, b2 = 0, b3 = 0, b4 = 0;
};

template <compat::FloatParam E> constexpr PowTables<E> MakePowTables() {
    PowTables<E> t;
    const double e = E;
    for (int k = -126; k <= 127; ++k) {
        t.scale[k + 126] = compat::ConstExp2(k * e);
    }
    for (int i = 0; i < 128; ++i) {
        t.invc[i] = RoundToBits(1.0 / (1.0 + (i + 0.5) / 128.0), 28);
        t.rootc[i] = compat::ConstPow(t.invc[i], -e);
    }
    t.b1 = e;
    t.b2 = t.b1 * (e - 1) / 2;
    t.b3 = t.b2 * (e - 2) / 3;
    t.b4 = t.b3 * (e - 3) / 4;
    return t;
}

template <compat::FloatParam E> constexpr PowTables<E> kPowTables = MakePowTables<E>();

template <compat::FloatParam E> STARDRIFT_SCALAR_INLINE float PowFixed(float x) {
    static_assert(E > 0.0f && E <= 3.0f, "the series and the range check are sized for these exponents");
    constexpr const PowTables<E>& t = kPowTables<E>;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    // Positive normal floats whose power is a normal float too, so that only the rounding needs a
    // check: exponent fields kLo..kHi.
    constexpr int kLo = std::max(1, 127 + static_cast<int>(-126.0f / E) + 1);
    constexpr int kHi = std::min(254, 127 + static_cast<int>(127.0f / E) - 1);
    if (bits - (std::uint32_t{kLo} << 23) < std::uint32_t{kHi + 1 - kLo} << 23) [[likely]] {
        const std::uint32_t i = (bits >> 16) & 127;
        const double m =
            std::bit_cast<double>((std::uint64_t{bits & 0x7fffff} << 29) | 0x3ff0000000000000ULL);
        const double u = m * t.invc[i] - 1.0;
        const double u2 = u * u;
        const double series = ((1.0 + u * t.b1) + u2 * t.b2) + (u2 * u) * (t.b3 + u * t.b4);
        const double d = (t.scale[(bits >> 23) - 1] * t.rootc[i]) * series;
        if (!NearMidpoint(d)) [[likely]] {
            return static_cast<float>(d);
        }
    }
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(E)));
}

// x^7 by multiplication in double: x^2 is exact and three more roundings stay far inside the
// tolerance. Zero needs no fallback: its power is exact.
STARDRIFT_SCALAR_INLINE float Pow7(float x) {
    const double d1 = x;
    const double d2 = d1 * d1;
    const double d = (d2 * d2) * (d2 * d1);
    // |x| in [2^-18, 2^18): the power is a normal float, only its rounding needs a check.
    const std::uint32_t field = (std::bit_cast<std::uint32_t>(x) >> 23) & 0xff;
    if (field - (127 - 18) < 36 && !NearMidpoint(d)) [[likely]] {
        return static_cast<float>(d);
    }
    if (d == 0.0) {
        return static_cast<float>(d); // exact, sign included
    }
    return static_cast<float>(std::pow(d1, 7.0));
}

// --- e^x = 2^(n / 256) e^r, |r| <= ln2 / 512 ---

constexpr auto kExp2Table = [] {
    std::array<double, 256> t{};
    for (int j = 0; j < 256; ++j) {
        t[j] = compat::ConstExp2(j / 256.0);
    }
    return t;
}();

// ln2 / 256 in two parts, the first with 38 bits: n times it (|n| < 2^15) and x minus that are exact.
constexpr double kLn2Over256Hi = RoundToBits(kLn2 / 256.0, 38);
constexpr double kLn2Over256Lo = (kLn2 / 256.0 - kLn2Over256Hi) + kLn2Lo / 256.0;

STARDRIFT_SCALAR_INLINE float Exp(float x) {
    if (std::fabs(x) <= 87.0f) [[likely]] {
        const double xd = x;
        std::int64_t n;
        const double nd = RoundNearest(xd * (256.0 / kLn2), n);
        const double r = (xd - nd * kLn2Over256Hi) - nd * kLn2Over256Lo;
        // Taylor to r^3: the remainder r^4 / 24 is below 2^-42.
        const double p = (1.0 + r) + (r * r) * (0.5 + r * (1.0 / 6.0));
        const std::uint64_t scale =
            std::bit_cast<std::uint64_t>(kExp2Table[n & 255]) + (static_cast<std::uint64_t>(n >> 8) << 52);
        const double d = std::bit_cast<double>(scale) * p; // e^-87 and e^87 are normal floats
        if (!NearMidpoint(d)) [[likely]] {
            return static_cast<float>(d);
        }
    }
    return static_cast<float>(std::exp(static_cast<double>(x)));
}

// --- sine and cosine: x = j pi/64 + r with |r| <= pi/128, then the angle-sum formulas ---

// sin(j pi / 64), j = 0..127, from the first quadrant by symmetry so that the axes are exact 0 and 1.
constexpr auto kSinTable = [] {
    std::array<double, 128> t{};
    for (int j = 0; j <= 32; ++j) {
        t[j] = compat::ConstSin(j * (kPi / 64.0));
    }
    for (int j = 33; j < 64; ++j) {
        t[j] = t[64 - j];
    }
    for (int j = 64; j < 128; ++j) {
        t[j] = -t[j - 64];
    }
    return t;
}();

// Beyond this the two-part reduction below loses accuracy; the C library reduces exactly. Between
// 2^-12 and this no float comes near enough to a multiple of pi/2 for a sine or cosine below the
// smallest normal float.
constexpr float kTrigFastLimit = 1024.0f;
// pi/64 in two parts, the first with 37 bits: n pi/64 for |n| < 2^15 and x minus it are exact.
constexpr double kPiOver64Hi = RoundToBits(kPi / 64.0, 37);
constexpr double kPiOver64Lo = (kPi / 64.0 - kPiOver64Hi) + kPiLo / 64.0;

// sin r and cos r by their Taylor series, to r^5 and r^6: remainders below 2^-44 and 2^-58.
STARDRIFT_SCALAR_INLINE void SinCosReduced(double xd, double& s, double& c) {
    std::int64_t n;
    const double nd = RoundNearest(xd * (64.0 / kPi), n);
    const double r = (xd - nd * kPiOver64Hi) - nd * kPiOver64Lo;
    const double z = r * r;
    const double sr = r + (r * z) * (-1.0 / 6.0 + z * (1.0 / 120.0));
    const double cr = (1.0 - z * 0.5) + (z * z) * (1.0 / 24.0 - z * (1.0 / 720.0));
    const double sj = kSinTable[n & 127];
    const double cj = kSinTable[(n + 32) & 127];
    s = sj * cr + cj * sr;
    c = cj * cr - sj * sr;
}

// Below 2^-12, sin x is within a quarter ulp of x: x itself is the nearest float (and keeps -0).
constexpr float kSinIsX = 0x1p-12f;

STARDRIFT_SCALAR_INLINE float Sin(float x) {
    const float ax = std::fabs(x);
    if (ax < kSinIsX) {
        return x;
    }
    if (ax <= kTrigFastLimit) [[likely]] {
        double s, c;
        SinCosReduced(x, s, c);
        if (!NearMidpoint(s)) [[likely]] {
            return static_cast<float>(s);
        }
    }
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

STARDRIFT_SCALAR_INLINE float Cos(float x) {
    if (std::fabs(x) <= kTrigFastLimit) [[likely]] {
        double s, c;
        SinCosReduced(x, s, c);
        if (!NearMidpoint(c)) [[likely]] {
            return static_cast<float>(c);
        }
    }
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

STARDRIFT_SCALAR_INLINE void SinCos(float x, float& s, float& c) {
    const float ax = std::fabs(x);
    if (ax >= kSinIsX && ax <= kTrigFastLimit) [[likely]] {
        double sd, cd;
        SinCosReduced(x, sd, cd);
        // Both checks without a branch between them: the sum is 0 when neither is near a midpoint.
        if (static_cast<int>(NearMidpoint(sd)) + static_cast<int>(NearMidpoint(cd)) == 0) [[likely]] {
            s = static_cast<float>(sd);
            c = static_cast<float>(cd);
            return;
        }
    }
    s = Sin(x);
    c = Cos(x);
}

// --- atan2 ---

// atan(c + d) around c = j/64, j = 0..64, by its Taylor series to d^6 (|d| <= 1/128): the remainder is
// below 2^-44 of the result. The coefficients come from atan^(k)(c) / k! = (-1)^(k-1) Im[(c - i)^-k] / k.
constexpr int kAtanDegree = 6;
constexpr auto kAtanTable = [] {
    std::array<std::array<double, kAtanDegree + 1>, 65> t{};
    for (int j = 0; j <= 64; ++j) {
        const double c = j / 64.0;
        t[j][0] = compat::ConstAtan(c);
        // (c - i)^-1 = (c + i) / (c^2 + 1); powers by complex multiplication.
        const double re1 = c / (c * c + 1.0), im1 = 1.0 / (c * c + 1.0);
        double re = 1.0, im = 0.0;
        for (int k = 1; k <= kAtanDegree; ++k) {
            const double nre = re * re1 - im * im1;
            im = re * im1 + im * re1;
            re = nre;
            t[j][k] = ((k % 2 == 1) ? im : -im) / k;
        }
    }
    return t;
}();

// The result for the octant: a, pi/2 - a, pi - a or pi/2 + a, chosen by whether |y| > |x| and the sign
// of x (a select, not a branch: hues land in every octant).
struct Octant {
    double sign, offset;
};
constexpr Octant kOctants[4] = {{1.0, 0.0}, {-1.0, kPi / 2}, {-1.0, kPi}, {1.0, kPi / 2}};

STARDRIFT_SCALAR_INLINE float Atan2(float y, float x) {
    const double ax = std::fabs(static_cast<double>(x));
    const double ay = std::fabs(static_cast<double>(y));
    if (ax <= kFloatMax && ay <= kFloatMax) [[likely]] {
        if (ax == 0.0 && ay == 0.0) {
            // atan2(+-0, +0) = +-0, atan2(+-0, -0) = +-pi.
            return std::copysign(std::signbit(x) ? static_cast<float>(kPi) : 0.0f, y);
        }
        const bool steep = ay > ax;
        const double t = (steep ? ax : ay) / (steep ? ay : ax); // min / max in [0, 1], one rounding
        std::int64_t j;
        const double c = RoundNearest(t * 64.0, j) * (1.0 / 64.0);
        const double d = t - c; // exact
        const auto& a = kAtanTable[j];
        const double d2 = d * d;
        const double p =
            ((a[0] + d * a[1]) + d2 * (a[2] + d * a[3])) + (d2 * d2) * ((a[4] + d * a[5]) + d2 * a[6]);
        const Octant& o = kOctants[static_cast<int>(steep) + 2 * static_cast<int>(std::signbit(x))];
        const double angle = std::copysign(o.offset + o.sign * p, static_cast<double>(y));
        // An exact zero (y = 0, x > 0) needs no check.
        if (!NeedsFallback(angle) || angle == 0.0) [[likely]] {
            return static_cast<float>(angle);
        }
    }
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

#undef STARDRIFT_SCALAR_INLINE

} // namespace
} // namespace stardrift::scalar_math::kernels
