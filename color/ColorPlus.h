// ColorPlus: conversions between sRGB colours, CIE XYZ, CIE L*a*b* and LCh (D65), the CIEDE2000
// colour difference and perceptual blends. A stateless utility: every operation is a pure function,
// safe from any thread, that allocates nothing (the text forms excepted) and never clamps.
// The one-value forms evaluate their formulas step by step in single precision with the constants
// written below; keep that order and those literals, the tests compare against them to the last digit.
// The batch forms are the fast path for many colours and agree with the one-value forms within
// 1e-4 (Lab units, dE, hue arc C*dh in radians) and 2e-5 (sRGB channels).
#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

namespace stardrift {

// CIE XYZ tristimulus values, scaled so that the reference white has Y = 1.
struct Xyz {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // "X = 0.9505, Y = 1, Z = 1.089": %.7g for each number, C locale.
    std::string ToString() const;
    friend constexpr bool operator==(const Xyz&, const Xyz&) = default;
};

// CIE 1976 L*a*b*: l in 0..100 for real colours, a and b unbounded.
struct Lab {
    float l = 0.0f;
    float a = 0.0f;
    float b = 0.0f;

    // "L = 53.23288, A = 80.10933, B = 67.22007".
    std::string ToString() const;
    friend constexpr bool operator==(const Lab&, const Lab&) = default;
};

// L*a*b* in polar form: chroma c >= 0 and hue h in degrees. Conversions produce h in [0, 360];
// any h is accepted as input.
struct Lch {
    float l = 0.0f;
    float c = 0.0f;
    float h = 0.0f;

    // "L = 53.23288, C = 104.5518, H = 39.99901".
    std::string ToString() const;
    friend constexpr bool operator==(const Lch&, const Lch&) = default;
};

// The records are stored byte for byte in settings and handed to the batch forms as arrays.
static_assert(std::is_trivially_copyable_v<Xyz> && std::is_standard_layout_v<Xyz> && sizeof(Xyz) == 12);
static_assert(std::is_trivially_copyable_v<Lab> && std::is_standard_layout_v<Lab> && sizeof(Lab) == 12);
static_assert(std::is_trivially_copyable_v<Lch> && std::is_standard_layout_v<Lch> && sizeof(Lch) == 12);
static_assert(sizeof(Color) == 16);

// Direction of hue travel in an LCh blend. Any other integer cast to LerpMode is accepted and means
// "blend the two hues directly", which is why the underlying type is fixed.
enum class LerpMode : std::int32_t {
    ShorterWay = 0,
    LongerWay = 1,
    Clockwise = 2,        // towards decreasing hue
    CounterClockwise = 3, // towards increasing hue
};

class ColorPlus {
public:
    ColorPlus() = delete;

    // One-value conversions. The alpha of an RGBA argument is ignored; every RGBA result has alpha 1.
    static Lab ToLab(Color color);
    static Lab ToLab(Lch color);
    static Lch ToLch(Color color);
    static Lch ToLch(Lab color);
    static Color ToRgb(Lab color);
    static Color ToRgb(Lch color);

    // Batch conversions: out[i] = ToX(in[i]). in and out must have the same length (checked; a
    // mismatch aborts with a message) and must not overlap. Chosen once per process: AVX2+FMA where
    // the processor has them, a portable path otherwise.
    static void ToLab(std::span<const Color> in, std::span<Lab> out);
    static void ToLch(std::span<const Color> in, std::span<Lch> out);
    static void ToLch(std::span<const Lab> in, std::span<Lch> out);
    static void ToRgb(std::span<const Lab> in, std::span<Color> out);
    static void ToRgb(std::span<const Lch> in, std::span<Color> out);

    // CIEDE2000 difference (kL = kC = kH = 1). 0 for equal colours; symmetric in its arguments
    // except on the tie of hues exactly 180 degrees apart, which single-precision rounding decides.
    static float ColorDifference(Color color1, Color color2);
    static float ColorDifference(Lab color1, Lab color2);
    static float ColorDifference(Lch color1, Lch color2);
    // out[i] = ColorDifference(a[i], b[i]); all three spans the same length (checked).
    static void ColorDifference(std::span<const Lab> a, std::span<const Lab> b, std::span<float> out);

    // Straight blend through L*a*b*. t is not clamped: outside [0, 1] it extrapolates.
    static Color LerpInLab(Color from, Color to, float t);
    static Color LerpInLab(Lab from, Lab to, float t);
    static Color LerpInLab(Lch from, Lch to, float t);

    // Blend through LCh with the hue travelling as lerpMode says. t is not clamped.
    static Color LerpInLch(Color from, Color to, float t, LerpMode lerpMode = LerpMode::ShorterWay);
    static Color LerpInLch(Lab from, Lab to, float t, LerpMode lerpMode = LerpMode::ShorterWay);
    static Color LerpInLch(Lch from, Lch to, float t, LerpMode lerpMode = LerpMode::ShorterWay);

private:
    // Tests reach the private steps through this peer; nothing else defines it.
    friend struct ColorPlusTestPeer;

    static constexpr Xyz IlluminantD65{0.95047f, 1.0f, 1.08883f};

    static float StandardToLinear(float c);
    static float LinearToStandard(float c);
    static Xyz RgbToXyz(Color color);
    static Color XyzToRgb(Xyz xyz);
    static float FowardTransformation(float t);
    static float ReverseTransformation(float t);
    static Lab XyzToLab(Xyz xyz);
    static Xyz LabToXyz(Lab lab);
    static Lch LabToLch(Lab lab);
    static Lab LchToLab(Lch lch);
    // Brings any finite angle into [0, 360] (360 itself only when a tiny negative angle rounds up).
    static float NormalizeAngle(float degrees);

    static float CalculateColorDifference(Lab lab1, Lab lab2);
    static float CalculateDeltaH(float h1, float h2);
    static float Calculate_H(float h1, float h2);
    static Lab LabLerp(Lab Color1, Lab Color2, float lerpFactor);
    static Lch LchLerp(Lch Color1, Lch Color2, float lerpFactor, LerpMode lerpMode);
};

} // namespace stardrift
