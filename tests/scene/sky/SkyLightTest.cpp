// How bright and what colour a catalogue star shows: Pogson's scale, the display curve's ends, and
// B-V through Ballesteros' temperature into the star colours the generated sets use.
#include "scene/sky/SkyLight.h"
#include "scene/StarColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stardrift {
namespace {

TEST(SkyLight, PogsonsScale) {
    // Pogson (1856): five magnitudes are exactly a hundred times the light, so one is 100^(1/5) =
    // 2.512 (the published figure, to its three decimals).
    EXPECT_NEAR(RelativeFlux(1.0) / RelativeFlux(2.0), 2.512, 5e-4);
    EXPECT_NEAR(RelativeFlux(1.0) / RelativeFlux(6.0), 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(RelativeFlux(0.0), 1.0);
    EXPECT_NEAR(RelativeFlux(-1.46) / RelativeFlux(0.03), 3.94, 0.01) << "Sirius against Vega";
}

TEST(SkyLight, TheDisplayCurveShowsTheBrightestFullyAndTheSixthMagnitudeJustVisible) {
    EXPECT_FLOAT_EQ(DisplayBrightness(kFullBrightnessMagnitude), 1.0f);
    EXPECT_GT(DisplayBrightness(-1.46f), 0.95f) << "Sirius, the brightest of the catalogue";
    EXPECT_FLOAT_EQ(DisplayBrightness(-4.0f), 1.0f) << "no brighter than full";
    EXPECT_NEAR(DisplayBrightness(kJustVisibleMagnitude), kJustVisible, 1e-6f);
    EXPECT_GT(DisplayBrightness(6.0f) * 255.0f, 8.0f) << "still a level of a dark screen";
    EXPECT_LT(DisplayBrightness(8.0f), DisplayBrightness(6.0f)) << "fainter still beyond the naked eye";
    EXPECT_EQ(DisplayBrightness(std::nanf("")), 0.0f);
    // A power of the light: each magnitude is the same ratio of brightness all along the curve.
    const float ratio = DisplayBrightness(1.0f) / DisplayBrightness(2.0f);
    for (float m = -1.0f; m < 8.0f; m += 1.0f) {
        EXPECT_NEAR(DisplayBrightness(m) / DisplayBrightness(m + 1.0f), ratio, 1e-4f) << m;
        EXPECT_GT(ratio, 1.0f);
    }
}

TEST(SkyLight, BallesterosTemperatures) {
    // Ballesteros (2012, EPL 97, 34008) on the Sun's B-V of 0.65: about 5800 K (5778 K by the formula).
    EXPECT_NEAR(TemperatureFromBv(0.65f), 5800.0f, 50.0f);
    struct Case {
        float bv;
        float kelvin; // the formula's value
        float tolerance;
    };
    // 4600 (1/(0.92 bv + 1.7) + 1/(0.92 bv + 0.62)) by hand, to the kelvin.
    for (const Case& c : {Case{0.0f, 10125.0f, 1.0f}, Case{1.0f, 4743.0f, 1.0f}, Case{-0.3f, 16602.0f, 1.0f},
                          Case{1.5f, 3794.0f, 1.0f}}) {
        EXPECT_NEAR(TemperatureFromBv(c.bv), c.kelvin, c.tolerance) << c.bv;
    }
    EXPECT_EQ(TemperatureFromBv(-3.0f), TemperatureFromBv(-0.4f)) << "held clear of the formula's pole";
    EXPECT_EQ(TemperatureFromBv(5.46f), TemperatureFromBv(2.0f));
}

TEST(SkyLight, ColoursComeFromTheStarColoursByTemperature) {
    EXPECT_EQ(StarColorFromBv(0.65f), StarColorFromTemperature(TemperatureFromBv(0.65f)));
    const Color blue = StarColorFromBv(-0.3f), red = StarColorFromBv(1.6f);
    EXPECT_GT(blue.b, blue.r);
    EXPECT_GT(red.r, red.b + 0.3f);
    EXPECT_EQ(StarColorFromBv(std::nullopt), (Color{1.0f, 1.0f, 1.0f, 1.0f})) << "no index: neutral white";
}

} // namespace
} // namespace stardrift
