// The scalar elementary functions against the C library's double-precision functions rounded to
// float (for the arguments here that is the float nearest to the true value), over dense sweeps of
// the float range and of the ranges the colour formulas use, and against the C library's float
// functions on the special values.
// Measured when these were written, over all 2^32 float bit patterns for the one-argument functions
// (sin and cos below 2000 in magnitude, exp below 120: the ranges their polynomials serve) and over
// 2*10^7 random pairs for Atan2: no result differed from the reference, so the sweeps below require
// equality, not a tolerance.
#include "color/ScalarMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace stardrift {
namespace {

namespace sm = scalar_math;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMin = std::numeric_limits<float>::min();
constexpr float kDenormMin = std::numeric_limits<float>::denorm_min();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kDegToRad = 0.017453292f; // the colour formulas' constant

// Bit for bit, with every NaN equal to every NaN.
bool Same(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::string Hex(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

using Unary = std::function<float(float)>;

struct UnaryCase {
    const char* name;
    Unary ours;
    Unary reference;
};

std::vector<UnaryCase> UnaryCases() {
    auto ref = [](double (*f)(double)) { return [f](float x) { return static_cast<float>(f(x)); }; };
    auto pow = [](double e) { return [e](float x) { return static_cast<float>(std::pow(double{x}, e)); }; };
    return {
        {"Sin", sm::Sin, ref(std::sin)},
        {"Cos", sm::Cos, ref(std::cos)},
        {"SinCos.sin",
         [](float x) {
             float s, c;
             sm::SinCos(x, s, c);
             return s;
         },
         ref(std::sin)},
        {"SinCos.cos",
         [](float x) {
             float s, c;
             sm::SinCos(x, s, c);
             return c;
         },
         ref(std::cos)},
        {"Exp", sm::Exp, ref(std::exp)},
        {"Pow7", sm::Pow7, pow(7.0)},
        {"PowFixed<2.4f>", sm::PowFixed<2.4f>, pow(2.4f)},
        {"PowFixed<0.4166667f>", sm::PowFixed<0.4166667f>, pow(0.4166667f)},
        {"PowFixed<0.3333333f>", sm::PowFixed<0.3333333f>, pow(0.3333333f)},
    };
}

// Runs f over the arguments and fails with the first few disagreements, if any.
void ExpectAllSame(const UnaryCase& k, const std::vector<float>& args) {
    int failures = 0;
    for (float x : args) {
        const float got = k.ours(x), want = k.reference(x);
        if (!Same(got, want) && ++failures <= 5) {
            ADD_FAILURE() << k.name << "(" << Hex(x) << ") = " << Hex(got) << ", nearest float " << Hex(want);
        }
    }
    EXPECT_EQ(failures, 0) << k.name << " over " << args.size() << " arguments";
}

// Every 4999th bit pattern: all signs, binades, subnormals, infinities and NaNs.
std::vector<float> BitPatternSweep() {
    std::vector<float> out;
    for (std::uint64_t bits = 0; bits <= 0xffffffffULL; bits += 4999) {
        out.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
    for (float v : {0.0f, -0.0f, kDenormMin, -kDenormMin, kMin, -kMin, kMax, -kMax, kInf, -kInf, kNaN}) {
        out.push_back(v);
    }
    return out;
}

// Consecutive floats from `from`, every `stride`th one, `count` of them.
std::vector<float> Consecutive(float from, int stride, int count) {
    std::vector<float> out;
    std::uint32_t bits = std::bit_cast<std::uint32_t>(from);
    for (int i = 0; i < count; ++i, bits += stride) {
        out.push_back(std::bit_cast<float>(bits));
    }
    return out;
}

TEST(ScalarMath, EveryFunctionIsTheNearestFloatAcrossTheWholeFloatRange) {
    const std::vector<float> args = BitPatternSweep();
    for (const UnaryCase& k : UnaryCases()) {
        ExpectAllSame(k, args);
    }
}

// The arguments the colour formulas produce, densely: channels and companded values around 0..1.2,
// angles in radians up to a few turns, exp of -(q^2) down to -121.
TEST(ScalarMath, DenseOverTheFormulasRanges) {
    struct Range {
        const char* function;
        std::vector<float> args;
    };
    const std::vector<Range> ranges = {
        {"Sin", Consecutive(-25.0f, 7, 300000)},
        {"Sin", Consecutive(0x1p-13f, 3, 300000)}, // small angles, around the point where sin x is x
        {"Cos", Consecutive(-25.0f, 7, 300000)},
        {"Cos", Consecutive(1.5707f, 1, 20000)}, // across pi/2
        {"SinCos.sin", Consecutive(3.1415f, 1, 20000)},
        {"SinCos.cos", Consecutive(3.1415f, 1, 20000)},
        {"Exp", Consecutive(-121.0f, 3, 300000)},
        {"Exp", Consecutive(-0.001f, 1, 20000)},
        {"Pow7", Consecutive(0.0f, 53, 300000)},
        {"PowFixed<2.4f>", Consecutive(0.04f, 5, 300000)},
        {"PowFixed<0.4166667f>", Consecutive(0.003f, 9, 300000)},
        {"PowFixed<0.3333333f>", Consecutive(0.008f, 9, 300000)},
    };
    const std::vector<UnaryCase> cases = UnaryCases();
    for (const Range& r : ranges) {
        for (const UnaryCase& k : cases) {
            if (std::string(k.name) == r.function) {
                ExpectAllSame(k, r.args);
            }
        }
    }
}

// Hues in degrees become radians with the formulas' own constant; large ones go the long way.
TEST(ScalarMath, SinAndCosOfLargeAnglesInDegrees) {
    std::vector<float> args;
    for (float deg = -10000.0f; deg <= 10000.0f; deg += 0.37f) {
        args.push_back(deg * kDegToRad);
    }
    for (float deg : {5.9e4f, 1e5f, -2.5e6f, 1e9f, 3.6e10f, 1e30f, -kMax}) {
        args.push_back(deg * kDegToRad);
    }
    for (const UnaryCase& k : UnaryCases()) {
        if (std::string(k.name).find("Sin") == 0 || std::string(k.name) == "Cos") {
            ExpectAllSame(k, args);
        }
    }
}

TEST(ScalarMath, Atan2IsTheNearestFloatInEveryQuadrant) {
    std::vector<std::pair<float, float>> args;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-150.0f, 150.0f);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 300000; ++i) {
        args.emplace_back(coord(rng), coord(rng));
        args.emplace_back(std::bit_cast<float>(bits(rng)), std::bit_cast<float>(bits(rng)));
    }
    // Near the axes and the diagonals, where the octant changes.
    for (float a : {1.0f, 3.0f, 1e-20f, 1e20f}) {
        for (std::uint32_t step = 0; step < 2000; ++step) {
            const float b = std::bit_cast<float>(std::bit_cast<std::uint32_t>(a) - 1000 + step);
            args.emplace_back(a, b);
            args.emplace_back(-b, a);
            args.emplace_back(a * 1e-7f, -b);
            args.emplace_back(-a, -b * 1e-7f);
        }
    }
    int failures = 0;
    for (auto [y, x] : args) {
        const float got = sm::Atan2(y, x);
        const float want = static_cast<float>(std::atan2(double{y}, double{x}));
        if (!Same(got, want) && ++failures <= 5) {
            ADD_FAILURE() << "Atan2(" << Hex(y) << ", " << Hex(x) << ") = " << Hex(got) << ", nearest "
                          << Hex(want);
        }
    }
    EXPECT_EQ(failures, 0) << "over " << args.size() << " pairs";
}

// Special values as the C library's float functions give them, bit for bit (NaN as any NaN).
TEST(ScalarMath, SpecialValuesAreTheCLibrarysFloatOnes) {
    for (float x : {0.0f, -0.0f, kDenormMin, -kDenormMin, kInf, -kInf, kNaN}) {
        EXPECT_TRUE(Same(sm::Sin(x), std::sin(x))) << "sin " << Hex(x);
        EXPECT_TRUE(Same(sm::Cos(x), std::cos(x))) << "cos " << Hex(x);
    }
    // Overflow to infinity, underflow to 0 and subnormals.
    for (float x : {0.0f, -0.0f, 88.8f, kMax, -104.0f, -kMax, kInf, -kInf, kNaN}) {
        EXPECT_TRUE(Same(sm::Exp(x), std::exp(x))) << "exp " << Hex(x);
    }
    // A negative base with these exponents gives NaN, as powf has it; zero, one and infinity are exact,
    // and a negative base to the 7th keeps its sign.
    for (float x : {0.0f, -0.0f, 1.0f, -1.0f, -0.1f, -8.0f, kMax, -kMax, kInf, -kInf, kNaN}) {
        EXPECT_TRUE(Same(sm::Pow7(x), std::pow(x, 7.0f))) << "pow7 " << Hex(x);
        EXPECT_TRUE(Same(sm::PowFixed<2.4f>(x), std::pow(x, 2.4f))) << "pow2.4 " << Hex(x);
        EXPECT_TRUE(Same(sm::PowFixed<0.3333333f>(x), std::pow(x, 0.3333333f))) << "cbrt " << Hex(x);
        EXPECT_TRUE(Same(sm::PowFixed<0.4166667f>(x), std::pow(x, 0.4166667f))) << "pow1/2.4 " << Hex(x);
    }
    EXPECT_TRUE(std::isnan(sm::PowFixed<2.4f>(-0.1f)));
    EXPECT_EQ(sm::Pow7(-2.0f), -128.0f);
    // atan2: the signs of zeros, the axes, the diagonals and the infinities.
    const float coords[] = {0.0f, -0.0f, 1.0f, -1.0f, kDenormMin, kInf, -kInf, kNaN};
    for (float y : coords) {
        for (float x : coords) {
            EXPECT_TRUE(Same(sm::Atan2(y, x), std::atan2(y, x)))
                << "atan2(" << Hex(y) << ", " << Hex(x) << ")";
        }
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sm::Atan2(-0.0f, 1.0f)), std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(sm::Atan2(0.0f, -0.0f), 3.14159274f);
    EXPECT_EQ(sm::Atan2(-0.0f, -1.0f), -3.14159274f);
    EXPECT_EQ(sm::Atan2(-1.0f, 0.0f), -1.57079637f);
}

} // namespace
} // namespace stardrift
