// The one-value forms of ColorPlus: each step in single precision, in the order written, with the
// library's own rounded constants. The file is built with -ffp-contract=off so that no multiply-add
// is fused behind our back: the results must not depend on the compiler's mood.
// pow, exp, sin, cos and atan2 are ScalarMath's (inlined): each gives the float nearest to the true
// value, as the C library's float functions nearly do, at a fraction of their cost. sqrt is the
// processor's, correctly rounded by definition.
// The batch forms live in ColorBatch.cpp and the kernels it dispatches to.
#include "color/ColorPlus.h"

#include "color/ScalarMathKernels.h"

#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stardrift {

namespace {

using scalar_math::kernels::Atan2;
using scalar_math::kernels::Cos;
using scalar_math::kernels::Exp;
using scalar_math::kernels::Pow7;
using scalar_math::kernels::PowFixed;
using scalar_math::kernels::Sin;
using scalar_math::kernels::SinCos;

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
constexpr float k25Pow7 = 6103515625.0f; // 25^7, rounded to single precision

// x <= y ? a : b without a branch. The hue comparisons of CIEDE2000 are coin flips for arbitrary
// colours, and a mispredicted branch costs more than computing both sides.
float IfLessEqual(float x, float y, float a, float b) {
#if defined(__SSE2__)
    const __m128 m = _mm_cmple_ss(_mm_set_ss(x), _mm_set_ss(y));
    return _mm_cvtss_f32(_mm_or_ps(_mm_and_ps(m, _mm_set_ss(a)), _mm_andnot_ps(m, _mm_set_ss(b))));
#else
    const std::uint32_t m = 0u - static_cast<std::uint32_t>(x <= y);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & m) |
                                (std::bit_cast<std::uint32_t>(b) & ~m));
#endif
}

// The truncated remainder of v by 360 for v in [180, 540], as atan2 in degrees plus 360 always is:
// v - 360 is exact there (Sterbenz), so this is fmod's value without fmod's cost.
float HueRemainder(float v) {
    return IfLessEqual(360.0f, v, v - 360.0f, v);
}

} // namespace

// --- sRGB transfer ---

float ColorPlus::StandardToLinear(float c) {
    if (c <= 0.04045f) {
        return c / 12.92f;
    }
    return PowFixed<2.4f>((c + 0.055f) / 1.055f);
}

float ColorPlus::LinearToStandard(float c) {
    if (c <= 0.0031308f) {
        return c * 12.92f;
    }
    return 1.055f * PowFixed<0.4166667f>(c) - 0.055f;
}

Xyz ColorPlus::RgbToXyz(Color color) {
    const float r = StandardToLinear(color.r);
    const float g = StandardToLinear(color.g);
    const float b = StandardToLinear(color.b);
    return Xyz{0.4124f * r + 0.3576f * g + 0.1805f * b, 0.2126f * r + 0.7152f * g + 0.0722f * b,
               0.0193f * r + 0.1192f * g + 0.9505f * b};
}

Color ColorPlus::XyzToRgb(Xyz xyz) {
    const float r = 3.2406f * xyz.x + -1.5372f * xyz.y + -0.4986f * xyz.z;
    const float g = -0.9689f * xyz.x + 1.8758f * xyz.y + 0.0415f * xyz.z;
    const float b = 0.0557f * xyz.x + -0.2040f * xyz.y + 1.0570f * xyz.z;
    return Color{LinearToStandard(r), LinearToStandard(g), LinearToStandard(b), 1.0f};
}

// --- L*a*b* companding ---

float ColorPlus::FowardTransformation(float t) {
    if (t > 0.008856452f) {
        return PowFixed<0.3333333f>(t);
    }
    return t / 0.1284185f + 0.137931f;
}

float ColorPlus::ReverseTransformation(float t) {
    if (t > 0.2068965f) {
        return t * t * t;
    }
    return (t - 0.137931f) * 0.1284185f;
}

Lab ColorPlus::XyzToLab(Xyz xyz) {
    const float fx = FowardTransformation(xyz.x / IlluminantD65.x);
    const float fy = FowardTransformation(xyz.y / IlluminantD65.y);
    const float fz = FowardTransformation(xyz.z / IlluminantD65.z);
    return Lab{116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

Xyz ColorPlus::LabToXyz(Lab lab) {
    const float fy = (lab.l + 16.0f) / 116.0f;
    const float fx = fy + lab.a / 500.0f;
    const float fz = fy - lab.b / 200.0f;
    return Xyz{IlluminantD65.x * ReverseTransformation(fx), IlluminantD65.y * ReverseTransformation(fy),
               IlluminantD65.z * ReverseTransformation(fz)};
}

// --- polar form ---

float ColorPlus::NormalizeAngle(float degrees) {
    const float r = std::fmod(degrees, 360.0f);
    // Adding 360 to r rather than to the argument keeps angles below -360 in range too; for the
    // angles LabToLch produces (-180..180) both are the same number. "+ 0.0f" turns -0 into 0.
    return r >= 0.0f ? r + 0.0f : r + 360.0f;
}

Lch ColorPlus::LabToLch(Lab lab) {
    const float c = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    const float h = NormalizeAngle(Atan2(lab.b, lab.a) * kRadToDeg);
    return Lch{lab.l, c, h};
}

Lab ColorPlus::LchToLab(Lch lch) {
    const float rad = lch.h * kDegToRad;
    float sin, cos;
    SinCos(rad, sin, cos);
    return Lab{lch.l, lch.c * cos, lch.c * sin};
}

// --- public conversions ---

// Each public operation is one straight piece of code: the steps and the elementary functions
// inlined, so that the three channels' chains interleave and nothing is spilled around calls.
#define STARDRIFT_FLATTEN [[gnu::flatten]]

STARDRIFT_FLATTEN Lab ColorPlus::ToLab(Color color) {
    return XyzToLab(RgbToXyz(color));
}
STARDRIFT_FLATTEN Lab ColorPlus::ToLab(Lch color) {
    return LchToLab(color);
}
STARDRIFT_FLATTEN Lch ColorPlus::ToLch(Color color) {
    return LabToLch(XyzToLab(RgbToXyz(color)));
}
STARDRIFT_FLATTEN Lch ColorPlus::ToLch(Lab color) {
    return LabToLch(color);
}
STARDRIFT_FLATTEN Color ColorPlus::ToRgb(Lab color) {
    return XyzToRgb(LabToXyz(color));
}
STARDRIFT_FLATTEN Color ColorPlus::ToRgb(Lch color) {
    return XyzToRgb(LabToXyz(LchToLab(color)));
}

// --- CIEDE2000 ---

// Both helpers pick one of three values computed in full: see IfLessEqual.
float ColorPlus::CalculateDeltaH(float h1, float h2) {
    const float d = h2 - h1;
    return IfLessEqual(std::fabs(h1 - h2), 180.0f, d, IfLessEqual(h2, h1, d + 360.0f, d - 360.0f));
}

float ColorPlus::Calculate_H(float h1, float h2) {
    const float s = h1 + h2;
    // s < 360 is !(360 <= s) for the finite sums that reach here, and NaN takes the last value either way.
    return IfLessEqual(std::fabs(h1 - h2), 180.0f, s * 0.5f,
                       IfLessEqual(360.0f, s, (s - 360.0f) * 0.5f, (s + 360.0f) * 0.5f));
}

float ColorPlus::CalculateColorDifference(Lab lab1, Lab lab2) {
    // Only the chroma of LabToLch is used here; its hue is not needed, so it is not computed.
    const float c1 = std::sqrt(lab1.a * lab1.a + lab1.b * lab1.b);
    const float c2 = std::sqrt(lab2.a * lab2.a + lab2.b * lab2.b);
    const float cavg = (c1 + c2) * 0.5f;

    const float cavg7 = Pow7(cavg);
    const float g = 1.0f - std::sqrt(cavg7 / (cavg7 + k25Pow7));
    const float a1p = lab1.a + g * (lab1.a * 0.5f);
    const float a2p = lab2.a + g * (lab2.a * 0.5f);

    const float c1p = std::sqrt(a1p * a1p + lab1.b * lab1.b);
    const float c2p = std::sqrt(a2p * a2p + lab2.b * lab2.b);
    const float h1p = HueRemainder(Atan2(lab1.b, a1p) * kRadToDeg + 360.0f);
    const float h2p = HueRemainder(Atan2(lab2.b, a2p) * kRadToDeg + 360.0f);

    const float dL = lab2.l - lab1.l;
    const float dC = c2p - c1p;
    const float dh = CalculateDeltaH(h1p, h2p);
    const float dH = 2.0f * std::sqrt(c1p * c2p) * Sin(dh * kDegToRad * 0.5f);

    const float lavg = (lab1.l + lab2.l) * 0.5f;
    const float cpavg = (c1p + c2p) * 0.5f;
    const float hpavg = Calculate_H(h1p, h2p);

    const float t = 1.0f - 0.17f * Cos((hpavg - 30.0f) * kDegToRad) + 0.24f * Cos(2.0f * hpavg * kDegToRad) +
                    0.32f * Cos((3.0f * hpavg + 6.0f) * kDegToRad) -
                    0.20f * Cos((4.0f * hpavg - 63.0f) * kDegToRad);

    const float l50 = lavg - 50.0f;
    const float sl = 1.0f + 0.015f * (l50 * l50) / std::sqrt(20.0f + l50 * l50);
    const float sc = 1.0f + 0.045f * cpavg;
    const float sh = 1.0f + 0.015f * cpavg * t;

    const float cpavg7 = Pow7(cpavg);
    const float rc = 2.0f * std::sqrt(cpavg7 / (cpavg7 + k25Pow7));
    const float q = (hpavg - 275.0f) / 25.0f;
    const float dtheta = 30.0f * Exp(-(q * q));
    const float rt = -Sin(2.0f * dtheta * kDegToRad) * rc;

    const float tl = dL / sl;
    const float tc = dC / sc;
    const float th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

STARDRIFT_FLATTEN float ColorPlus::ColorDifference(Color color1, Color color2) {
    return CalculateColorDifference(ToLab(color1), ToLab(color2));
}
STARDRIFT_FLATTEN float ColorPlus::ColorDifference(Lab color1, Lab color2) {
    return CalculateColorDifference(color1, color2);
}
STARDRIFT_FLATTEN float ColorPlus::ColorDifference(Lch color1, Lch color2) {
    return CalculateColorDifference(ToLab(color1), ToLab(color2));
}

// --- blends ---

Lab ColorPlus::LabLerp(Lab Color1, Lab Color2, float lerpFactor) {
    return Lab{Color1.l + (Color2.l - Color1.l) * lerpFactor, Color1.a + (Color2.a - Color1.a) * lerpFactor,
               Color1.b + (Color2.b - Color1.b) * lerpFactor};
}

Lch ColorPlus::LchLerp(Lch Color1, Lch Color2, float lerpFactor, LerpMode lerpMode) {
    float h1 = Color1.h;
    float h2 = Color2.h;
    const float d = std::fabs(h1 - h2);
    switch (lerpMode) {
    case LerpMode::ShorterWay:
        if (d > 180.0f) {
            if (h1 < h2) {
                h1 += 360.0f;
            } else {
                h2 += 360.0f;
            }
        }
        break;
    case LerpMode::LongerWay:
        if (d < 180.0f) {
            if (h1 < h2) {
                h1 += 360.0f;
            } else {
                h2 += 360.0f;
            }
        }
        break;
    case LerpMode::Clockwise:
        if (h2 > h1) {
            h2 -= 360.0f;
        }
        break;
    case LerpMode::CounterClockwise:
        if (h1 > h2) {
            h2 += 360.0f;
        }
        break;
    default: // any other value: blend the hues as they are
        break;
    }
    const float h = std::fmod(h1 + (h2 - h1) * lerpFactor, 360.0f);
    return Lch{Color1.l + (Color2.l - Color1.l) * lerpFactor, Color1.c + (Color2.c - Color1.c) * lerpFactor,
               h};
}

STARDRIFT_FLATTEN Color ColorPlus::LerpInLab(Color from, Color to, float t) {
    return ToRgb(LabLerp(ToLab(from), ToLab(to), t));
}
STARDRIFT_FLATTEN Color ColorPlus::LerpInLab(Lab from, Lab to, float t) {
    return ToRgb(LabLerp(from, to, t));
}
STARDRIFT_FLATTEN Color ColorPlus::LerpInLab(Lch from, Lch to, float t) {
    return ToRgb(LabLerp(ToLab(from), ToLab(to), t));
}

STARDRIFT_FLATTEN Color ColorPlus::LerpInLch(Color from, Color to, float t, LerpMode lerpMode) {
    return ToRgb(LchLerp(ToLch(from), ToLch(to), t, lerpMode));
}
STARDRIFT_FLATTEN Color ColorPlus::LerpInLch(Lab from, Lab to, float t, LerpMode lerpMode) {
    return ToRgb(LchLerp(ToLch(from), ToLch(to), t, lerpMode));
}
STARDRIFT_FLATTEN Color ColorPlus::LerpInLch(Lch from, Lch to, float t, LerpMode lerpMode) {
    return ToRgb(LchLerp(from, to, t, lerpMode));
}

#undef STARDRIFT_FLATTEN

} // namespace stardrift
