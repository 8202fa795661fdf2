// Pieces of C++ that one of our toolchains lacks, filled in with the same results: a float as a
// template argument (clang before 18 takes none), and sin, atan, exp2, pow and ldexp evaluated at
// compile time (GCC folds its math builtins, correctly rounded; clang folds none). Feature tests
// choose: where the compiler or library has the piece, it is used and nothing here is compiled in.
// The fill-in maths works in 113-bit floating point and rounds once to double, so for the colour
// tables' arguments it gives GCC's bytes (tests/platform/StdCompatTest.cpp compares them).
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>

namespace stardrift::compat {

// A float template parameter: `template <FloatParam E>` takes `F<2.4f>` and reads E as a float.
#if __cpp_nontype_template_args >= 201911L
using FloatParam = float;
#else
struct FloatParam {
    std::uint32_t bits;
    constexpr FloatParam(float value) : bits(std::bit_cast<std::uint32_t>(value)) {}
    constexpr operator float() const { return std::bit_cast<float>(bits); }
};
#endif

// --- compile-time maths in 113-bit precision ---
namespace wide {

#if LDBL_MANT_DIG >= 113
using Wide = long double;
#elif defined(__SIZEOF_FLOAT128__)
__extension__ typedef __float128 Wide;
#else
#error "StdCompat.h needs a 113-bit floating-point type (binary128 long double or __float128)"
#endif

// Not constexpr: reaching it while evaluating a constant is a compile error naming the misuse.
inline double ArgumentOutsideDomain(double x) {
    return x;
}

// pi and ln 2 as a Wide and the remainder, from four doubles each (212 bits).
constexpr Wide kPiHi =
    (Wide(0x1.921fb54442d18p+1) + Wide(0x1.1a62633145c07p-53)) + Wide(-0x1.f1976b7ed8fbcp-109);
constexpr Wide kPiLo =
    (((Wide(0x1.921fb54442d18p+1) + Wide(0x1.1a62633145c07p-53)) - kPiHi) + Wide(-0x1.f1976b7ed8fbcp-109)) +
    Wide(0x1.4cf98e804177dp-163);
constexpr Wide kLn2 =
    (Wide(0x1.62e42fefa39efp-1) + Wide(0x1.abc9e3b39803fp-56)) + Wide(0x1.7b57a079a1934p-111);

constexpr Wide Abs(Wide x) {
    return x < 0 ? -x : x;
}

// Sums terms until the next one no longer changes the sum.
template <typename NextTerm> constexpr Wide SumSeries(Wide first, NextTerm next) {
    Wide sum = first;
    Wide term = first;
    for (int n = 1; n < 200; ++n) {
        term = next(term, n);
        if (sum + term == sum) {
            break;
        }
        sum += term;
    }
    return sum;
}

// sin r and cos r for |r| <= pi/4.
constexpr Wide SinSeries(Wide r) {
    return SumSeries(r, [r](Wide t, int n) { return -t * r * r / ((2 * n) * (2 * n + 1)); });
}
constexpr Wide CosSeries(Wide r) {
    return SumSeries(Wide(1), [r](Wide t, int n) { return -t * r * r / ((2 * n - 1) * (2 * n)); });
}

// e^r for |r| <= ln2 / 2.
constexpr Wide ExpSeries(Wide r) {
    return SumSeries(Wide(1), [r](Wide t, int n) { return t * r / n; });
}

// 2^y for |y| < 1000: 2^n exactly times e^(f ln2), |f| <= 1/2.
constexpr Wide Exp2Wide(Wide y) {
    const auto n = static_cast<long long>(y < 0 ? y - Wide(0.5) : y + Wide(0.5));
    Wide result = ExpSeries((y - n) * kLn2); // y - n is exact
    for (long long i = 0; i < n; ++i) {
        result *= 2;
    }
    for (long long i = 0; i > n; --i) {
        result /= 2;
    }
    return result;
}

// log2 a for a > 0: a = 2^k m with m near 1, log m = 2 atanh((m - 1) / (m + 1)).
constexpr Wide Log2Wide(Wide a) {
    int k = 0;
    for (; a > Wide(1.4142135); a /= 2) {
        ++k;
    }
    for (; a < Wide(0.70710678); a *= 2) {
        --k;
    }
    const Wide s = (a - 1) / (a + 1);
    const Wide atanh = SumSeries(s, [s](Wide t, int n) { return t * s * s * (2 * n - 1) / (2 * n + 1); });
    return k + 2 * atanh / kLn2;
}

// sqrt v for v in [1, 2], by Newton's method from 1.25 (the error squares with each step).
constexpr Wide SqrtWide(Wide v) {
    Wide y = 1.25;
    for (int i = 0; i < 8; ++i) {
        y = (y + v / y) / 2;
    }
    return y;
}

// atan w for w in [0, 1]: halve the angle three times (w / (1 + sqrt(1 + w^2))), then the series.
constexpr Wide AtanUnit(Wide w) {
    for (int i = 0; i < 3; ++i) {
        w = w / (1 + SqrtWide(1 + w * w));
    }
    return 8 * SumSeries(w, [w](Wide t, int n) { return -t * w * w * (2 * n - 1) / (2 * n + 1); });
}

// sin x for |x| <= 4.
constexpr double Sin(double x) {
    if (!(x >= -4.0 && x <= 4.0)) {
        return ArgumentOutsideDomain(x);
    }
    Wide r = Abs(x);
    if (r > kPiHi / 2) {
        r = (kPiHi - r) + kPiLo; // sin(pi - r)
    }
    const Wide s = r > kPiHi / 4 ? CosSeries((kPiHi / 2 - r) + kPiLo / 2) : SinSeries(r);
    return static_cast<double>(x < 0 ? -s : s);
}

// atan x for finite x.
constexpr double Atan(double x) {
    if (!(x >= -DBL_MAX && x <= DBL_MAX)) {
        return ArgumentOutsideDomain(x);
    }
    const Wide w = Abs(x);
    const Wide a = w <= 1 ? AtanUnit(w) : (kPiHi / 2 - AtanUnit(1 / w)) + kPiLo / 2;
    return static_cast<double>(x < 0 ? -a : a);
}

// 2^y for |y| < 1000.
constexpr double Exp2(double y) {
    if (!(y > -1000.0 && y < 1000.0)) {
        return ArgumentOutsideDomain(y);
    }
    return static_cast<double>(Exp2Wide(y));
}

// a^b for a > 0 and |b log2 a| < 1000.
constexpr double Pow(double a, double b) {
    if (!(a > 0.0 && a <= DBL_MAX)) {
        return ArgumentOutsideDomain(a);
    }
    const Wide y = b * Log2Wide(a);
    if (!(y > -1000 && y < 1000)) {
        return ArgumentOutsideDomain(b);
    }
    return static_cast<double>(Exp2Wide(y));
}

// x 2^e where 2^e and the result are normal doubles: one multiplication, rounded once.
constexpr double Ldexp(double x, int e) {
    if (!(e >= -1022 && e <= 1023)) {
        return ArgumentOutsideDomain(e);
    }
    double scale = 1.0;
    for (int i = 0; i < e; ++i) {
        scale *= 2.0;
    }
    for (int i = 0; i > e; --i) {
        scale *= 0.5;
    }
    return x * scale;
}

} // namespace wide

// The constant maths the colour tables are built with: the compiler's own where it folds it.
#if defined(__GNUC__) && !defined(__clang__)
#define STARDRIFT_NATIVE_CONSTEXPR_MATH 1
constexpr double ConstSin(double x) {
    return __builtin_sin(x);
}
constexpr double ConstAtan(double x) {
    return __builtin_atan(x);
}
constexpr double ConstExp2(double y) {
    return __builtin_exp2(y);
}
constexpr double ConstPow(double a, double b) {
    return __builtin_pow(a, b);
}
constexpr double ConstLdexp(double x, int e) {
    return __builtin_ldexp(x, e);
}
#else
#define STARDRIFT_NATIVE_CONSTEXPR_MATH 0
constexpr double ConstSin(double x) {
    return wide::Sin(x);
}
constexpr double ConstAtan(double x) {
    return wide::Atan(x);
}
constexpr double ConstExp2(double y) {
    return wide::Exp2(y);
}
constexpr double ConstPow(double a, double b) {
    return wide::Pow(a, b);
}
constexpr double ConstLdexp(double x, int e) {
    return wide::Ldexp(x, e);
}
#endif

} // namespace stardrift::compat
