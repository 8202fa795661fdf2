// The one-value conversions: known colours, the same formulas in double precision (so every
// difference is single-precision rounding), round trips, unclamped out-of-range values, the hue's
// normalisation and the records' text forms.
#include "color/ColorPlus.h"
#include "tests/color/ColorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace stardrift {
namespace {

using Peer = ColorPlusTestPeer;

// Lab against the double-precision formulas: a* is 500 (fx - fy), so one float ulp of f (6e-8)
// becomes 3e-5, and the few roundings before it add up to about 1e-4.
constexpr double kLabVsDouble = 2e-4;
// sRGB channels against double: a handful of float roundings of values near 1, magnified up to ten
// times far out of gamut, where the matrix subtracts terms of size 3 from each other.
constexpr double kRgbVsDouble = 1e-5;

void ExpectLabNearDouble(Color c) {
    const Lab lab = ColorPlus::ToLab(c);
    const reference::Lab3 ref = reference::ToLab({c.r, c.g, c.b});
    EXPECT_NEAR(lab.l, ref.l, kLabVsDouble) << testing::PrintToString(c);
    EXPECT_NEAR(lab.a, ref.a, kLabVsDouble) << testing::PrintToString(c);
    EXPECT_NEAR(lab.b, ref.b, kLabVsDouble) << testing::PrintToString(c);
}

struct KnownColor {
    const char* name;
    Color rgb;
    Lab lab; // published to two decimals
};

class KnownColors : public ::testing::TestWithParam<KnownColor> {};

TEST_P(KnownColors, ToLabGivesThePublishedValuesAndAgreesWithDouble) {
    const KnownColor& k = GetParam();
    const Lab lab = ColorPlus::ToLab(k.rgb);
    EXPECT_NEAR(lab.l, k.lab.l, 0.005);
    EXPECT_NEAR(lab.a, k.lab.a, 0.005);
    EXPECT_NEAR(lab.b, k.lab.b, 0.005);
    ExpectLabNearDouble(k.rgb);
}

INSTANTIATE_TEST_SUITE_P(Primaries, KnownColors,
                         ::testing::Values(KnownColor{"red", {1, 0, 0, 1}, {53.23f, 80.11f, 67.22f}},
                                           KnownColor{"green", {0, 1, 0, 1}, {87.74f, -86.18f, 83.18f}},
                                           KnownColor{"blue", {0, 0, 1, 1}, {32.30f, 79.20f, -107.86f}},
                                           KnownColor{"black", {0, 0, 0, 1}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorPlusToLab, RedInPolarForm) {
    const Lch lch = ColorPlus::ToLch(Color{1, 0, 0, 1});
    EXPECT_NEAR(lch.l, 53.23, 0.005);
    EXPECT_NEAR(lch.c, 104.58, 0.005);
    EXPECT_NEAR(lch.h, 40.00, 0.005);
}

// L* of black is 116 * 0.137931 - 16 = -3.8e-6 with the rounded 4/29: zero to the printed digits.
TEST(ColorPlusToLab, BlackIsZeroToRounding) {
    const Lab lab = ColorPlus::ToLab(Color{0, 0, 0, 1});
    EXPECT_NEAR(lab.l, 0.0, 1e-5);
    EXPECT_EQ(lab.a, 0.0f);
    EXPECT_EQ(lab.b, 0.0f);
    const Lch lch = ColorPlus::ToLch(Color{0, 0, 0, 1});
    EXPECT_NEAR(lch.l, 0.0, 1e-5);
    EXPECT_EQ(lch.c, 0.0f);
    EXPECT_EQ(lch.h, 0.0f);
}

// The matrix rows sum to 0.9505 and 1.0890 while the white point is 0.95047 and 1.08883: white and
// the greys keep a small tint, which the library must not "fix".
TEST(ColorPlusToLab, GreysKeepTheMatrixTint) {
    const Xyz xyz = Peer::RgbToXyz(Color{1, 1, 1, 1});
    EXPECT_NEAR(xyz.x, 0.9505, 1e-6);
    EXPECT_NEAR(xyz.y, 1.0000, 1e-6);
    EXPECT_NEAR(xyz.z, 1.0890, 1e-6);

    const Lab white = ColorPlus::ToLab(Color{1, 1, 1, 1});
    EXPECT_NEAR(white.l, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0053, 1e-4);
    EXPECT_NEAR(white.b, -0.0104, 1e-4);
    EXPECT_NEAR(ColorPlus::ToLch(Color{1, 1, 1, 1}).h, 296.7, 0.05);

    for (float v : {0.02f, 0.1f, 0.25f, 0.5f, 0.75f}) {
        const Lab grey = ColorPlus::ToLab(Color{v, v, v, 1});
        const reference::Lab3 ref = reference::ToLab({v, v, v});
        EXPECT_NEAR(grey.l, ref.l, kLabVsDouble) << v;
        EXPECT_NEAR(grey.a, ref.a, kLabVsDouble) << v;
        EXPECT_NEAR(grey.b, ref.b, kLabVsDouble) << v;
        EXPECT_GT(grey.a, 0.0f) << v;
        EXPECT_LT(grey.b, 0.0f) << v;
    }
}

// Over a grid spanning -0.1..1.2: both segments of the transfer curve, and nothing clamped.
TEST(ColorPlusToLab, GridAgreesWithDoublePrecision) {
    for (int r = 0; r <= 13; ++r) {
        for (int g = 0; g <= 13; ++g) {
            for (int b = 0; b <= 13; ++b) {
                ExpectLabNearDouble(Color{-0.1f + 0.1f * r, -0.1f + 0.1f * g, -0.1f + 0.1f * b, 1});
            }
        }
    }
}

TEST(ColorPlusToRgb, RoundTripsInGamutColoursAndSetsAlphaToOne) {
    // The two matrices are rounded independently and are not exact inverses: up to 3.1e-4 of drift
    // (pure blue's red channel), the same in double precision.
    constexpr float kRoundTrip = 3.5e-4f;
    for (int r = 0; r <= 10; ++r) {
        for (int g = 0; g <= 10; ++g) {
            for (int b = 0; b <= 10; ++b) {
                const Color c{0.1f * r, 0.1f * g, 0.1f * b, 0.3f};
                const Color viaLab = ColorPlus::ToRgb(ColorPlus::ToLab(c));
                const Color viaLch = ColorPlus::ToRgb(ColorPlus::ToLch(c));
                for (const Color& back : {viaLab, viaLch}) {
                    EXPECT_NEAR(back.r, c.r, kRoundTrip) << testing::PrintToString(c);
                    EXPECT_NEAR(back.g, c.g, kRoundTrip) << testing::PrintToString(c);
                    EXPECT_NEAR(back.b, c.b, kRoundTrip) << testing::PrintToString(c);
                    EXPECT_EQ(back.a, 1.0f);
                }
            }
        }
    }
}

TEST(ColorPlusToRgb, AgreesWithDoublePrecisionInAndOutOfGamut) {
    for (int l = 0; l <= 10; ++l) {
        for (int a = -6; a <= 6; ++a) {
            for (int b = -6; b <= 6; ++b) {
                const Lab lab{10.0f * l, 20.0f * a, 20.0f * b};
                const Color c = ColorPlus::ToRgb(lab);
                const reference::Rgb3 ref = reference::ToRgb({lab.l, lab.a, lab.b});
                // Relative beyond 1: far outside the gamut channels are large.
                auto tol = [](double v) { return kRgbVsDouble * std::fmax(1.0, std::fabs(v)); };
                EXPECT_NEAR(c.r, ref.r, tol(ref.r)) << testing::PrintToString(lab);
                EXPECT_NEAR(c.g, ref.g, tol(ref.g)) << testing::PrintToString(lab);
                EXPECT_NEAR(c.b, ref.b, tol(ref.b)) << testing::PrintToString(lab);
            }
        }
    }
}

TEST(ColorPlusToRgb, OutOfGamutLchComesBackUnclamped) {
    const Color c = ColorPlus::ToRgb(Lch{50, 100, 0});
    EXPECT_NEAR(c.r, 1.0076, 1e-4);
    EXPECT_NEAR(c.g, -0.8387, 1e-4);
    EXPECT_NEAR(c.b, 0.4828, 1e-4);
    EXPECT_EQ(c.a, 1.0f);
}

TEST(ColorPlusToLab, OutOfRangeChannelsRunThroughTheFormulas) {
    EXPECT_NEAR(Peer::StandardToLinear(-0.1f), -0.0077, 1e-4);
    EXPECT_NEAR(Peer::StandardToLinear(1.2f), 1.517, 1e-3);
    EXPECT_NEAR(Peer::LinearToStandard(-0.01f), -0.1292, 1e-4);
    // The linear segment of the decoding, not a clamp: negative in, negative out, and back.
    const Color c{-0.1f, 1.2f, 0.5f, 1};
    ExpectLabNearDouble(c);
    const Color back = ColorPlus::ToRgb(ColorPlus::ToLab(c));
    EXPECT_NEAR(back.r, -0.1f, 3e-4);
    EXPECT_NEAR(back.g, 1.2f, 3e-4);
    EXPECT_NEAR(back.b, 0.5f, 3e-4);
}

TEST(ColorPlusSteps, UseTheLiteralExponentsAndThresholds) {
    // 0.3333333 and 0.4166667 exactly as written, not 1/3 or 1/2.4.
    EXPECT_EQ(Peer::FowardTransformation(0.5f), std::pow(0.5f, 0.3333333f));
    EXPECT_EQ(Peer::LinearToStandard(0.5f), 1.055f * std::pow(0.5f, 0.4166667f) - 0.055f);
    EXPECT_EQ(Peer::StandardToLinear(0.5f), std::pow((0.5f + 0.055f) / 1.055f, 2.4f));
    // Each threshold belongs to the linear side, and the two sides nearly meet there.
    EXPECT_EQ(Peer::StandardToLinear(0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(Peer::LinearToStandard(0.0031308f), 0.0031308f * 12.92f);
    EXPECT_EQ(Peer::FowardTransformation(0.008856452f), 0.008856452f / 0.1284185f + 0.137931f);
    EXPECT_EQ(Peer::ReverseTransformation(0.2068965f), (0.2068965f - 0.137931f) * 0.1284185f);
    EXPECT_NEAR(Peer::FowardTransformation(0.0088565f), Peer::FowardTransformation(0.008856452f), 1e-5);
    EXPECT_NEAR(Peer::ReverseTransformation(0.2068966f), Peer::ReverseTransformation(0.2068965f), 1e-6);
    // Y goes through the same inverse as X and Z.
    const Xyz xyz = Peer::LabToXyz(Lab{50, 0, 0});
    EXPECT_EQ(xyz.y, Peer::ReverseTransformation(66.0f / 116.0f));
    EXPECT_EQ(Peer::IlluminantD65(), (Xyz{0.95047f, 1.0f, 1.08883f}));
}

TEST(ColorPlusSteps, StepsComposeIntoThePublicConversions) {
    const Color c{0.3f, 0.6f, 0.2f, 0.5f};
    EXPECT_EQ(ColorPlus::ToLab(c), Peer::XyzToLab(Peer::RgbToXyz(c)));
    EXPECT_EQ(ColorPlus::ToLch(c), Peer::LabToLch(Peer::XyzToLab(Peer::RgbToXyz(c))));
    const Lab lab{40, 20, -30};
    EXPECT_EQ(ColorPlus::ToRgb(lab), Peer::XyzToRgb(Peer::LabToXyz(lab)));
    const Lch lch{40, 20, 250};
    EXPECT_EQ(ColorPlus::ToLab(lch), Peer::LchToLab(lch));
    EXPECT_EQ(ColorPlus::ToRgb(lch), Peer::XyzToRgb(Peer::LabToXyz(Peer::LchToLab(lch))));
}

// --- polar form ---

TEST(ColorPlusLch, HueOfTheAxes) {
    struct Case {
        float a, b, hue;
    };
    for (const Case& k :
         {Case{10, 0, 0}, Case{0, 7, 90}, Case{-10, 0, 180}, Case{0, -5, 270}, Case{0, 0, 0}}) {
        const Lch lch = Peer::LabToLch(Lab{50, k.a, k.b});
        EXPECT_NEAR(lch.h, k.hue, 1e-4) << k.a << ", " << k.b;
        EXPECT_NEAR(lch.c, std::hypot(k.a, k.b), 1e-5);
        EXPECT_EQ(lch.l, 50.0f);
    }
}

TEST(ColorPlusLch, LabRoundTripsThroughLchAgainstDouble) {
    for (int a = -13; a <= 13; ++a) {
        for (int b = -13; b <= 13; ++b) {
            const Lab lab{62.5f, 10.0f * a + 0.37f, 10.0f * b - 0.21f};
            const Lch lch = ColorPlus::ToLch(lab);
            const double hue = std::atan2(double(lab.b), double(lab.a)) * 180.0 / 3.14159265358979323846;
            EXPECT_LE(HueDistance(lch.h, hue < 0 ? hue + 360 : hue), 5e-5) << testing::PrintToString(lab);
            EXPECT_TRUE(lch.h >= 0.0f && lch.h <= 360.0f);
            const Lab back = ColorPlus::ToLab(lch);
            // Chroma up to 185: a few float ulps of the angle and of the product.
            EXPECT_NEAR(back.a, lab.a, 1e-4 * std::fmax(1.0f, lch.c / 10)) << testing::PrintToString(lab);
            EXPECT_NEAR(back.b, lab.b, 1e-4 * std::fmax(1.0f, lch.c / 10)) << testing::PrintToString(lab);
            EXPECT_EQ(back.l, lab.l);
        }
    }
}

TEST(ColorPlusLch, AnyHueIsAcceptedAsInput) {
    const Lab base = ColorPlus::ToLab(Lch{50, 30, 45});
    for (float h : {405.0f, -315.0f, 765.0f, -675.0f}) {
        const Lab lab = ColorPlus::ToLab(Lch{50, 30, h});
        EXPECT_NEAR(lab.a, base.a, 1e-4) << h;
        EXPECT_NEAR(lab.b, base.b, 1e-4) << h;
    }
}

TEST(ColorPlusLch, NormalizeAngleBringsAnyAngleIntoRange) {
    struct Case {
        float in, out;
    };
    for (const Case& k :
         {Case{0, 0}, Case{45, 45}, Case{360, 0}, Case{725, 5}, Case{-90, 270}, Case{-180, 180},
          Case{-400, 320}, Case{-720, 0}, Case{-1085, 355}, Case{3600.5f, 0.5f}}) {
        const float got = Peer::NormalizeAngle(k.in);
        EXPECT_NEAR(got, k.out, 1e-3) << k.in;
        EXPECT_FALSE(std::signbit(got)) << k.in << " gave -0";
    }
    // A tiny negative angle rounds up to exactly 360 on the addition.
    EXPECT_EQ(Peer::NormalizeAngle(-1e-6f), 360.0f);
}

// --- text forms ---

TEST(ColorPlusText, RecordsPrintAtMostSevenSignificantDigits) {
    EXPECT_EQ(ColorPlus::ToLab(Color{1, 0, 0, 1}).ToString(), "L = 53.23288, A = 80.10933, B = 67.22007");
    struct Case {
        std::string got, expected;
    };
    for (const Case& k : {
             Case{Xyz{0.9505f, 1.0f, 1.089f}.ToString(), "X = 0.9505, Y = 1, Z = 1.089"},
             Case{Lab{0, 0, 0}.ToString(), "L = 0, A = 0, B = 0"},
             Case{Lab{100, -0.1292f, 1234567.8f}.ToString(), "L = 100, A = -0.1292, B = 1234568"},
             Case{Lch{12345678.0f, 1e-5f, 359.99998f}.ToString(), "L = 1.234568e+07, C = 1e-05, H = 360"},
             Case{Lch{-0.5f, 0.3f, 359.9998f}.ToString(), "L = -0.5, C = 0.3, H = 359.9998"},
             Case{Lch{50, 104.5518f, 0.5f}.ToString(), "L = 50, C = 104.5518, H = 0.5"},
         }) {
        EXPECT_EQ(k.got, k.expected);
    }
}

} // namespace
} // namespace stardrift
