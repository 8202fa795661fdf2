// CIEDE2000 against the published test data of Sharma, Wu and Dalal (2005) and the known pairs, the
// hue helpers, and the blends: the hue path of every LerpMode (and of a value outside them), t at
// and beyond the ends, and the red-to-blue blends leaving the gamut unclamped.
#include "color/ColorPlus.h"
#include "tests/color/ColorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using Peer = ColorPlusTestPeer;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// One row of the reference table: two colours and the published difference between them, which
// holds whichever of the two comes first.
struct SharmaPair {
    Lab a, b;
    float dE;
};

// Reads the tab-separated table from the directory in STARDRIFT_TEST_DATA, or from a path relative
// to the working directory when that variable is unset. It reports no error itself: a file that
// cannot be opened gives an empty vector, which the caller has to catch by checking the count.
std::vector<SharmaPair> LoadSharma() {
    const char* dir = std::getenv("STARDRIFT_TEST_DATA");
    const std::string path = std::string(dir != nullptr ? dir : "tests/color/data") + "/ciede2000_sharma.tsv";
    std::ifstream in(path);
    std::vector<SharmaPair> pairs;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream row(line);
        SharmaPair p;
        row >> p.a.l >> p.a.a >> p.a.b >> p.b.l >> p.b.a >> p.b.b >> p.dE;
        // The stream turns false if any of the seven numbers is missing or malformed, so a blank
        // or broken line is dropped whole instead of adding a half-filled pair.
        if (row) {
            pairs.push_back(p);
        }
    }
    return pairs;
}

TEST(ColorDifference, SharmaTestDataInBothOrders) {
    const std::vector<SharmaPair> pairs = LoadSharma();
    // ASSERT rather than EXPECT, because with no pairs loaded the loops below would run zero times
    // and the test would pass without checking anything. The exact count also catches rows the
    // loader dropped.
    ASSERT_EQ(pairs.size(), 34u) << "could not read ciede2000_sharma.tsv from STARDRIFT_TEST_DATA";
    std::vector<Lab> a, b;
    for (const SharmaPair& p : pairs) {
        EXPECT_NEAR(ColorPlus::ColorDifference(p.a, p.b), p.dE, 1e-3) << testing::PrintToString(p.a);
        // Swapping the arguments flips the signs of the lightness, chroma and hue differences, and
        // the result must not change.
        EXPECT_NEAR(ColorPlus::ColorDifference(p.b, p.a), p.dE, 1e-3) << testing::PrintToString(p.a);
        a.push_back(p.a);
        b.push_back(p.b);
    }
    // The batch form on the same data, both orders.
    std::vector<float> ab(a.size()), ba(a.size());
    // The outputs are sized beforehand because a span cannot grow its vector, and the batch form
    // stops the process when lengths differ.
    ColorPlus::ColorDifference(a, b, ab);
    ColorPlus::ColorDifference(b, a, ba);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_NEAR(ab[i], pairs[i].dE, 1e-3) << i;
        EXPECT_NEAR(ba[i], pairs[i].dE, 1e-3) << i;
    }
}

// Compares with EXPECT_EQ, not a tolerance: identical inputs must give 0 with no rounding residue.
// Black is included because its chroma is zero or next to it, where the hue angle carries no
// meaning.
TEST(ColorDifference, EqualColoursAreExactlyZeroInEveryRepresentation) {
    for (const Color& c : {kRed, kBlue, Color{0.2f, 0.7f, 0.4f, 0.1f}, Color{0, 0, 0, 1}}) {
        EXPECT_EQ(ColorPlus::ColorDifference(c, c), 0.0f);
        EXPECT_EQ(ColorPlus::ColorDifference(ColorPlus::ToLab(c), ColorPlus::ToLab(c)), 0.0f);
        EXPECT_EQ(ColorPlus::ColorDifference(ColorPlus::ToLch(c), ColorPlus::ToLch(c)), 0.0f);
    }
    // Alpha plays no part.
    EXPECT_EQ(ColorPlus::ColorDifference(Color{0.3f, 0.3f, 0.3f, 0}, Color{0.3f, 0.3f, 0.3f, 1}), 0.0f);
}

TEST(ColorDifference, KnownPairs) {
    EXPECT_NEAR(ColorPlus::ColorDifference(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}), 100.0, 1e-3);
    EXPECT_NEAR(ColorPlus::ColorDifference(kRed, kBlue), 52.88, 0.005);
    EXPECT_NEAR(ColorPlus::ColorDifference(kBlue, kRed), 52.88, 0.005);
    // A saturated blue pair with hues near 270, where CIEDE2000's rotation term between chroma and
    // hue contributes.
    EXPECT_NEAR(ColorPlus::ColorDifference(Lab{50, 2.6772f, -79.7751f}, Lab{50, 0, -82.7485f}), 2.0425, 1e-4);
    // Lightness alone: the mean L is 55, so the weight is 1 + 0.015 * 25 / sqrt(20 + 25) = 1.0559,
    // and 10 / 1.0559 = 9.47.
    EXPECT_NEAR(ColorPlus::ColorDifference(Lab{50, 0, 0}, Lab{60, 0, 0}), 9.47, 0.005);
}

// Exact equality ties the Lch and Color overloads to the Lab one: they must convert and then run
// the same formula, not compute a variant of their own.
TEST(ColorDifference, LchArgumentsGoThroughTheirLabForm) {
    const Lch p{55, 40, 200}, q{48, 25, 170};
    EXPECT_EQ(ColorPlus::ColorDifference(p, q),
              ColorPlus::ColorDifference(ColorPlus::ToLab(p), ColorPlus::ToLab(q)));
    const Color c{0.1f, 0.8f, 0.3f, 1}, d{0.6f, 0.2f, 0.9f, 1};
    EXPECT_EQ(ColorPlus::ColorDifference(c, d),
              ColorPlus::ColorDifference(ColorPlus::ToLab(c), ColorPlus::ToLab(d)));
}

// Hues exactly 180 degrees apart: the mean hue is a tie that rounding decides. This pair is
// unambiguous in single precision.
TEST(ColorDifference, OppositeHuesWhereSinglePrecisionIsUnambiguous) {
    // Chroma and lightness are equal, so only the hue term remains. The expected value belongs to
    // a mean hue of 90; taking 270, the other side of the tie, would give about 25.51.
    EXPECT_NEAR(ColorPlus::ColorDifference(Lab{50, 10, 0}, Lab{50, -10, 0}), 26.027, 1e-3);
}

// The difference is second minus first, brought into -180..180 by a full turn; both ends of that
// range occur, so 0 to 180 gives 180 and 180 to 0 gives -180. The mean moves half a turn when the
// hues are more than 180 apart: 10 and 200 average 105, which becomes 285, while 20 and 350
// average 185, which becomes 5.
TEST(ColorDifference, HueDifferenceAndMeanHue) {
    struct Case {
        float h1, h2, deltaH, meanH;
    };
    for (const Case& k :
         {Case{10, 350, -20, 0}, Case{350, 10, 20, 0}, Case{20, 350, -30, 5}, Case{0, 180, 180, 90},
          Case{180, 0, -180, 90}, Case{10, 200, -170, 285}, Case{100, 300, -160, 20}}) {
        EXPECT_FLOAT_EQ(Peer::CalculateDeltaH(k.h1, k.h2), k.deltaH) << k.h1 << ", " << k.h2;
        EXPECT_FLOAT_EQ(Peer::Calculate_H(k.h1, k.h2), k.meanH) << k.h1 << ", " << k.h2;
    }
}

// --- blends ---

struct HuePath {
    float h1, h2;
    LerpMode mode;
    // Results of 360 or more are reduced by whole turns, but negative ones keep their sign. So 10
    // to 350 expects 355 at t = 0.75 for ShorterWay, which starts from 370, and -5 for Clockwise,
    // which ends at -10.
    float at[5]; // hue at t = 0, 0.25, 0.5, 0.75, 1
};

class LchHuePath : public ::testing::TestWithParam<HuePath> {};

TEST_P(LchHuePath, FollowsTheModesDirection) {
    const HuePath& p = GetParam();
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (int i = 0; i < 5; ++i) {
        // Both ends share lightness and chroma, so hue is the one field that may move, and the
        // checks below catch a blend that disturbs the others.
        const Lch got = Peer::LchLerp(Lch{60, 30, p.h1}, Lch{60, 30, p.h2}, ts[i], p.mode);
        EXPECT_NEAR(got.h, p.at[i], 1e-3)
            << p.h1 << " -> " << p.h2 << " mode " << static_cast<int>(p.mode) << " t=" << ts[i];
        EXPECT_FLOAT_EQ(got.l, 60);
        EXPECT_FLOAT_EQ(got.c, 30);
    }
}

constexpr LerpMode kShorter = LerpMode::ShorterWay, kLonger = LerpMode::LongerWay, kCw = LerpMode::Clockwise,
                   kCcw = LerpMode::CounterClockwise;
const LerpMode kOutside = static_cast<LerpMode>(4);
const LerpMode kNegative = static_cast<LerpMode>(-1);

// Equal hues separate the modes: LongerWay makes a full turn, 90 to 450, while the rest stand
// still. At exactly 180 apart neither way is longer, so ShorterWay and LongerWay agree.
INSTANTIATE_TEST_SUITE_P(
    Modes, LchHuePath,
    ::testing::Values(
        HuePath{10, 350, kShorter, {10, 5, 0, 355, 350}}, HuePath{10, 350, kLonger, {10, 95, 180, 265, 350}},
        HuePath{10, 350, kCw, {10, 5, 0, -5, -10}}, HuePath{10, 350, kCcw, {10, 95, 180, 265, 350}},
        HuePath{350, 10, kShorter, {350, 355, 0, 5, 10}}, HuePath{350, 10, kLonger, {350, 265, 180, 95, 10}},
        HuePath{350, 10, kCw, {350, 265, 180, 95, 10}}, HuePath{350, 10, kCcw, {350, 355, 0, 5, 10}},
        HuePath{0, 180, kShorter, {0, 45, 90, 135, 180}}, HuePath{0, 180, kLonger, {0, 45, 90, 135, 180}},
        HuePath{0, 180, kCw, {0, -45, -90, -135, -180}}, HuePath{0, 180, kCcw, {0, 45, 90, 135, 180}},
        HuePath{90, 90, kShorter, {90, 90, 90, 90, 90}}, HuePath{90, 90, kLonger, {90, 180, 270, 0, 90}},
        HuePath{90, 90, kCw, {90, 90, 90, 90, 90}}, HuePath{90, 90, kCcw, {90, 90, 90, 90, 90}},
        // Outside 0..3: no adjustment, straight from the first hue to the second.
        HuePath{10, 350, kOutside, {10, 95, 180, 265, 350}},
        HuePath{350, 10, kNegative, {350, 265, 180, 95, 10}}));

TEST(LchLerp, ExtrapolatesBeyondTheEnds) {
    const Lch from{40, 20, 10}, to{60, 40, 350};
    struct Case {
        float t, l, c, h;
    };
    // ShorterWay: 10 -> 350 becomes 370 -> 350, hue falling as t grows.
    for (const Case& k : {Case{-0.5f, 30, 10, 20}, Case{1.5f, 70, 50, 340}, Case{2.0f, 80, 60, 330},
                          Case{-20.0f, -360, -380, 50}}) {
        const Lch got = Peer::LchLerp(from, to, k.t, LerpMode::ShorterWay);
        EXPECT_NEAR(got.l, k.l, 1e-3) << k.t;
        EXPECT_NEAR(got.c, k.c, 1e-3) << k.t;
        EXPECT_NEAR(got.h, k.h, 1e-3) << k.t;
    }
}

// The inputs and factors are small integers and halves, which float arithmetic handles exactly, so
// equality is a fair demand here.
TEST(LabLerp, BlendsEachFieldAndExtrapolates) {
    const Lab from{20, -10, 30}, to{80, 50, -30};
    EXPECT_EQ(Peer::LabLerp(from, to, 0), from);
    EXPECT_EQ(Peer::LabLerp(from, to, 1), to);
    EXPECT_EQ(Peer::LabLerp(from, to, 0.5f), (Lab{50, 20, 0}));
    EXPECT_EQ(Peer::LabLerp(from, to, 1.5f), (Lab{110, 80, -60}));
    EXPECT_EQ(Peer::LabLerp(from, to, -0.5f), (Lab{-10, -40, 60}));
}

TEST(LerpInLab, RedToBlueLeavesTheGamutUnclamped) {
    const Color mid = ColorPlus::LerpInLab(kRed, kBlue, 0.5f);
    EXPECT_NEAR(mid.r, 0.7903, 1e-4);
    EXPECT_NEAR(mid.g, -0.2309, 1e-4);
    EXPECT_NEAR(mid.b, 0.5352, 1e-4);
    EXPECT_EQ(mid.a, 1.0f);
    // The Lab and Lch overloads are the same blend.
    const Color viaLab = ColorPlus::LerpInLab(ColorPlus::ToLab(kRed), ColorPlus::ToLab(kBlue), 0.5f);
    const Color viaLch = ColorPlus::LerpInLab(ColorPlus::ToLch(kRed), ColorPlus::ToLch(kBlue), 0.5f);
    EXPECT_EQ(viaLab, mid);
    // Only near equality, since the Lch route passes through an angle and back, which adds
    // rounding that the Lab route does not have.
    EXPECT_NEAR(viaLch.r, mid.r, 1e-4);
    EXPECT_NEAR(viaLch.g, mid.g, 1e-4);
    EXPECT_NEAR(viaLch.b, mid.b, 1e-4);
}

TEST(LerpInLch, RedToBlueTakesTheChosenWayRound) {
    const Lch red = ColorPlus::ToLch(kRed), blue = ColorPlus::ToLch(kBlue);
    // The two ways differ by one full turn added to one end, so their midpoints lie half a turn
    // apart: 353.14 and 173.14.
    EXPECT_NEAR(Peer::LchLerp(red, blue, 0.5f, LerpMode::ShorterWay).h, 353.14, 0.005);
    EXPECT_NEAR(Peer::LchLerp(red, blue, 0.5f, LerpMode::LongerWay).h, 173.14, 0.005);

    const Color shorter = ColorPlus::LerpInLch(kRed, kBlue, 0.5f, LerpMode::ShorterWay);
    const Color longer = ColorPlus::LerpInLch(kRed, kBlue, 0.5f, LerpMode::LongerWay);
    EXPECT_EQ(shorter, ColorPlus::ToRgb(Peer::LchLerp(red, blue, 0.5f, LerpMode::ShorterWay)));
    EXPECT_EQ(longer, ColorPlus::ToRgb(Peer::LchLerp(red, blue, 0.5f, LerpMode::LongerWay)));
    // Both leave the gamut.
    auto outside = [](Color c) { return c.r < 0 || c.r > 1 || c.g < 0 || c.g > 1 || c.b < 0 || c.b > 1; };
    EXPECT_TRUE(outside(shorter));
    EXPECT_TRUE(outside(longer));
    // Without a mode: ShorterWay, for every argument kind.
    EXPECT_EQ(ColorPlus::LerpInLch(kRed, kBlue, 0.5f), shorter);
    // Still exact: converting to Lab or Lch beforehand must give the same bits as the Color
    // overload's own conversion.
    EXPECT_EQ(ColorPlus::LerpInLch(ColorPlus::ToLab(kRed), ColorPlus::ToLab(kBlue), 0.5f), shorter);
    EXPECT_EQ(ColorPlus::LerpInLch(red, blue, 0.5f), shorter);
}

// At t = 1 a mode may arrive at the end hue plus or minus a full turn, which is still the same
// colour, so every mode shares one expectation. The tolerance covers the round trip through Lab or
// Lch, and the input alphas 0.4 and 0 must not reach the result.
TEST(Lerp, EndsGiveTheEndColoursWithAlphaOne) {
    const Color from{0.9f, 0.2f, 0.1f, 0.4f}, to{0.1f, 0.5f, 0.8f, 0.0f};
    for (LerpMode mode : {kShorter, kLonger, kCw, kCcw, kOutside}) {
        for (float t : {0.0f, 1.0f}) {
            const Color expected = t == 0 ? from : to;
            for (const Color& got :
                 {ColorPlus::LerpInLab(from, to, t), ColorPlus::LerpInLch(from, to, t, mode)}) {
                EXPECT_NEAR(got.r, expected.r, 3e-4) << t;
                EXPECT_NEAR(got.g, expected.g, 3e-4) << t;
                EXPECT_NEAR(got.b, expected.b, 3e-4) << t;
                EXPECT_EQ(got.a, 1.0f);
            }
        }
    }
}

} // namespace
} // namespace stardrift
