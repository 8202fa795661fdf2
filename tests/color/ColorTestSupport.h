// Shared by the colour tests: the peer that reaches ColorPlus's private steps, the same formulas
// evaluated in double precision as a reference, and gtest printers for the records.
#pragma once

#include "color/ColorPlus.h"

#include <cmath>
#include <ostream>

namespace stardrift {

// Each wrapper forwards a single call with its arguments and result unchanged, so tests may
// compare bit for bit with EXPECT_EQ. Reaching the private steps depends on ColorPlus granting
// this exact type access, so renaming it means changing that grant too.
struct ColorPlusTestPeer {
    static float StandardToLinear(float c) { return ColorPlus::StandardToLinear(c); }
    static float LinearToStandard(float c) { return ColorPlus::LinearToStandard(c); }
    static Xyz RgbToXyz(Color c) { return ColorPlus::RgbToXyz(c); }
    static Color XyzToRgb(Xyz x) { return ColorPlus::XyzToRgb(x); }
    static float FowardTransformation(float t) { return ColorPlus::FowardTransformation(t); }
    static float ReverseTransformation(float t) { return ColorPlus::ReverseTransformation(t); }
    static Lab XyzToLab(Xyz x) { return ColorPlus::XyzToLab(x); }
    static Xyz LabToXyz(Lab l) { return ColorPlus::LabToXyz(l); }
    static Lch LabToLch(Lab l) { return ColorPlus::LabToLch(l); }
    static Lab LchToLab(Lch l) { return ColorPlus::LchToLab(l); }
    static float NormalizeAngle(float d) { return ColorPlus::NormalizeAngle(d); }
    static float CalculateDeltaH(float h1, float h2) { return ColorPlus::CalculateDeltaH(h1, h2); }
    static float Calculate_H(float h1, float h2) { return ColorPlus::Calculate_H(h1, h2); }
    static Lab LabLerp(Lab a, Lab b, float t) { return ColorPlus::LabLerp(a, b, t); }
    static Lch LchLerp(Lch a, Lch b, float t, LerpMode m) { return ColorPlus::LchLerp(a, b, t, m); }
    static Xyz IlluminantD65() { return ColorPlus::IlluminantD65; }
};

// gtest finds PrintTo by argument-dependent lookup, so these overloads have to stay in the
// namespace of the types they print.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color{" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << "}";
}
inline void PrintTo(const Lab& v, std::ostream* os) {
    *os << "Lab{" << v.ToString() << "}";
}
inline void PrintTo(const Lch& v, std::ostream* os) {
    *os << "Lch{" << v.ToString() << "}";
}
inline void PrintTo(const Xyz& v, std::ostream* os) {
    *os << "Xyz{" << v.ToString() << "}";
}

// The conversions with the library's literals, every step in double: what the float code would give
// without rounding. Differences from it are the float code's rounding, nothing else.
namespace reference {

struct Lab3 {
    double l, a, b;
};
struct Rgb3 {
    double r, g, b;
};

// The linear branch also takes negative input: -0.1 / 12.92 is about -0.0077, whereas the power of
// a negative base would be NaN.
inline double StandardToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double LinearToStandard(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 0.4166667) - 0.055;
}
// At the threshold the linear branch gives 0.0689655 + 0.137931 = 0.2068965, which is the
// threshold Reverse switches at, so the two functions change branch at the same point.
inline double Foward(double t) {
    return t > 0.008856452 ? std::pow(t, 0.3333333) : t / 0.1284185 + 0.137931;
}
inline double Reverse(double t) {
    return t > 0.2068965 ? t * t * t : (t - 0.137931) * 0.1284185;
}

// For white, y is 1, so fy is 1 and l is 100; x / 0.95047 is 1.00003, which leaves a at about
// 0.0053 instead of 0.
inline Lab3 ToLab(Rgb3 c) {
    const double r = StandardToLinear(c.r), g = StandardToLinear(c.g), b = StandardToLinear(c.b);
    const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
    const double fx = Foward(x / 0.95047), fy = Foward(y / 1.0), fz = Foward(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Solves ToLab's last line for fy first, since fx and fz are offsets from it; b is subtracted
// because ToLab forms it as fy - fz. Results outside 0..1 are returned as they are.
inline Rgb3 ToRgb(Lab3 lab) {
    const double fy = (lab.l + 16.0) / 116.0;
    const double fx = fy + lab.a / 500.0;
    const double fz = fy - lab.b / 200.0;
    const double x = 0.95047 * Reverse(fx), y = Reverse(fy), z = 1.08883 * Reverse(fz);
    return {LinearToStandard(3.2406 * x - 1.5372 * y - 0.4986 * z),
            LinearToStandard(-0.9689 * x + 1.8758 * y + 0.0415 * z),
            LinearToStandard(0.0557 * x - 0.2040 * y + 1.0570 * z)};
}

} // namespace reference

// The shortest angular distance between two hues in degrees, 0..180.
inline double HueDistance(double h1, double h2) {
    // fmod drops whole turns, so 360 and 0 count as equal. Hues 350 and 10 differ by 340, which
    // the next line turns into 20.
    const double d = std::fmod(std::fabs(h1 - h2), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

} // namespace stardrift
