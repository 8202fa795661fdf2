// The compatibility pieces: a float template parameter keeps its exact value, and the 113-bit
// compile-time maths gives the same doubles as GCC's folding of its math builtins over the
// arguments the colour tables use and dense spreads around them. The comparison needs GCC (clang
// folds no builtins); tests/color/ScalarMathTest.cpp checks the tables' bytes on every compiler.
#include "platform/StdCompat.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace stardrift {
namespace {

namespace wide = compat::wide;

// The literal becomes a class-type template argument and is turned back into a float on return, so
// a bit lost in either conversion shows up in the result.
template <compat::FloatParam E> constexpr float Read() {
    return E;
}

TEST(StdCompatFloatParam, KeepsEveryBitOfTheValue) {
    // Bits are compared rather than values, because -0.0f == 0.0f holds and would hide a lost
    // sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Read<2.4f>()), std::bit_cast<std::uint32_t>(2.4f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Read<0.4166667f>()), std::bit_cast<std::uint32_t>(0.4166667f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Read<-0.0f>()), std::bit_cast<std::uint32_t>(-0.0f));
    // The smallest positive subnormal float, whose bit pattern is 1. It would turn into 0 if
    // subnormals were flushed on the way.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Read<0x1p-149f>()), 1u);
    static_assert(Read<0.3333333f>() < Read<0.3333334f>(), "neighbouring floats stay apart");
}

#if STARDRIFT_NATIVE_CONSTEXPR_MATH
// Hexadecimal floating point shows the exact value, so two doubles that differ in the last bit
// print differently. The longest finite result has 24 characters and fits the buffer.
std::string Hex(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// One function over a set of arguments: ours and the builtin's, both evaluated as constants.
struct Sweep {
    const char* name;
    // The arrays have a fixed size so that a sweep can be a compile-time constant. 600 is the
    // largest count used; entries from count onwards stay zero and are not compared.
    std::array<double, 600> argument, ours, builtin;
    int count;
};

// Compares bit patterns, so a difference in the last place or in the sign of a zero counts as a
// failure.
void ExpectSame(const Sweep& s) {
    int differ = 0;
    for (int i = 0; i < s.count; ++i) {
        // The second operand is evaluated just when the bits differ, so differ counts every
        // mismatch while the message is limited to the first five. With 8 mismatches there are 5
        // messages, and the final check reports 8.
        if (std::bit_cast<std::uint64_t>(s.ours[i]) != std::bit_cast<std::uint64_t>(s.builtin[i]) &&
            ++differ <= 5) {
            ADD_FAILURE() << s.name << "(" << Hex(s.argument[i]) << "): ours " << Hex(s.ours[i])
                          << ", the builtin's " << Hex(s.builtin[i]);
        }
    }
    EXPECT_EQ(differ, 0) << s.name << " over " << s.count << " arguments";
}

constexpr double kPi = 3.141592653589793238;

// Callers store the result in a constexpr variable, which makes the compiler evaluate both
// functions itself instead of calling the maths library at run time. A count above 600 would index
// past the arrays and so fail to compile.
template <typename Argument, typename Ours, typename Builtin>
constexpr Sweep MakeSweep(const char* name, int count, Argument argument, Ours ours, Builtin builtin) {
    Sweep s{name, {}, {}, {}, count};
    for (int i = 0; i < count; ++i) {
        // Stored first, so both functions receive the very same double.
        s.argument[i] = argument(i);
        s.ours[i] = ours(s.argument[i]);
        s.builtin[i] = builtin(s.argument[i]);
    }
    return s;
}

constexpr auto kSin = [](double x) { return wide::Sin(x); };
constexpr auto kSinBuiltin = [](double x) { return __builtin_sin(x); };
constexpr auto kAtan = [](double x) { return wide::Atan(x); };
constexpr auto kAtanBuiltin = [](double x) { return __builtin_atan(x); };
constexpr auto kExp2 = [](double x) { return wide::Exp2(x); };
constexpr auto kExp2Builtin = [](double x) { return __builtin_exp2(x); };

// a^-e over a in (1/2, 1], the range of the power tables' reciprocals, for one exponent.
template <compat::FloatParam E> constexpr Sweep PowSweep(const char* name) {
    // The float is widened exactly: for 2.4f this is about 2.4000000954, not the double nearest to
    // 2.4.
    constexpr double e = E;
    // The argument falls from about 0.9993 at i = 0 to about 0.5003 at i = 511. The offset of 0.37
    // keeps it away from the round values 1 and 1/2.
    return MakeSweep(
        name, 512, [](int i) { return 1.0 / (1.0 + (i + 0.37) / 512.0); },
        [](double a) { return wide::Pow(a, -e); }, [](double a) { return __builtin_pow(a, -e); });
}

TEST(StdCompatMaths, SinIsTheBuiltinsOnTheTablesArgumentsAndAround) {
    // j runs from 0 to 32, which covers 0 to pi/2 with both ends included.
    constexpr Sweep table = MakeSweep(
        "sin", 33, [](int j) { return j * (kPi / 64.0); }, kSin, kSinBuiltin);
    // The double nearest to pi is not pi, so the right answer is about 1.22e-16 and not 0. Getting
    // its last bit right takes a reduction far more precise than a double.
    constexpr Sweep pi = MakeSweep(
        "sin", 1, [](int) { return kPi; }, kSin, kSinBuiltin);
    // 600 points need 599 gaps, so the sweep runs from -4 to 4 and takes in both signs and
    // arguments beyond pi.
    constexpr Sweep spread = MakeSweep(
        "sin", 600, [](int i) { return -4.0 + i * (8.0 / 599.0); }, kSin, kSinBuiltin);
    ExpectSame(table);
    ExpectSame(pi);
    ExpectSame(spread);
}

TEST(StdCompatMaths, AtanIsTheBuiltinsOnTheTablesArgumentsAndAround) {
    // 65 points, so that both 0 and 1 are included.
    constexpr Sweep table = MakeSweep(
        "atan", 65, [](int j) { return j / 64.0; }, kAtan, kAtanBuiltin);
    // The shift of 1e-3 moves the range to about -29.999 to 30.001, so the points are not
    // symmetric about zero.
    constexpr Sweep spread = MakeSweep(
        "atan", 600, [](int i) { return -30.0 + i * (60.0 / 599.0) + 1e-3; }, kAtan, kAtanBuiltin);
    ExpectSame(table);
    ExpectSame(spread);
}

TEST(StdCompatMaths, Exp2IsTheBuiltinsOnTheTablesArgumentsAndAround) {
    // Fractions from 0 to 255/256; 1 itself is left out.
    constexpr Sweep fractions = MakeSweep(
        "exp2", 256, [](int j) { return j / 256.0; }, kExp2, kExp2Builtin);
    // Whole steps from -126 to 127 times the widened float, so arguments lie between about -302.4
    // and 304.8.
    constexpr Sweep scale24 = MakeSweep(
        "exp2", 254, [](int k) { return (k - 126) * double{2.4f}; }, kExp2, kExp2Builtin);
    constexpr Sweep scaleThird = MakeSweep(
        "exp2", 254, [](int k) { return (k - 126) * double{0.3333333f}; }, kExp2, kExp2Builtin);
    // Results go from about 2^-900 to 2^900, which is still inside the range of normal doubles.
    constexpr Sweep spread = MakeSweep(
        "exp2", 600, [](int i) { return -900.0 + i * (1800.0 / 599.0); }, kExp2, kExp2Builtin);
    ExpectSame(fractions);
    ExpectSame(scale24);
    ExpectSame(scaleThird);
    ExpectSame(spread);
}

TEST(StdCompatMaths, PowIsTheBuiltinsOverThePowerTablesRange) {
    constexpr Sweep p24 = PowSweep<2.4f>("pow(a, -2.4f)");
    constexpr Sweep p0416 = PowSweep<0.4166667f>("pow(a, -0.4166667f)");
    constexpr Sweep pThird = PowSweep<0.3333333f>("pow(a, -0.3333333f)");
    ExpectSame(p24);
    ExpectSame(p0416);
    ExpectSame(pThird);
}

TEST(StdCompatMaths, LdexpIsTheBuiltins) {
    // A sweep passes one argument, so the exponent is derived from it: x = 0.7 scales by 2^40 and
    // x = 40.7 by 2^-80, which covers both directions.
    constexpr Sweep s = MakeSweep(
        "ldexp", 41, [](int i) { return 0.7 + i; },
        [](double x) { return wide::Ldexp(x, 40 - 3 * static_cast<int>(x)); },
        [](double x) { return __builtin_ldexp(x, 40 - 3 * static_cast<int>(x)); });
    ExpectSame(s);
}
#else
// Reuses the name of the first maths test, so a build without folding reports it as skipped.
TEST(StdCompatMaths, SinIsTheBuiltinsOnTheTablesArgumentsAndAround) {
    GTEST_SKIP() << "this compiler folds no math builtins to compare with; ScalarMathTest checks the tables";
}
#endif

} // namespace
} // namespace stardrift
