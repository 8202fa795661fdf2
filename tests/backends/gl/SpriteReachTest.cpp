// How far a star's sprite is drawn: every pixel cut away adds less than the cut, and what is
// kept does add more; the shader's table never picks a reach shorter than its star's.
#include "backends/gl/SpriteReach.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stardrift {
namespace {

// The brightest channels of stars whose core shows, up to a full white.
constexpr float kPeaks[] = {0.0062f, 0.008f, 0.01f, 0.05f, 0.12f, 0.3f, 0.5f, 0.8f, 1.0f};

TEST(SpriteReachTest, LightBeyondTheReachIsBelowTheCutAndLightWithinItIsNot) {
    for (float peak : kPeaks) {
        const float reach = SpriteReach(peak);
        ASSERT_GT(reach, 0.0f) << peak;
        ASSERT_LT(reach, 1.0f) << peak << ": the glow is zero at the edge, so no star reaches it";
        for (float r = reach; r <= 1.0f; r += 0.01f) {
            EXPECT_LT(StarSpriteLight(r * r, peak), kUnseenLight) << "peak " << peak << ", radius " << r;
        }
        const float inside = reach - 0.01f;
        EXPECT_GE(StarSpriteLight(inside * inside, peak), kUnseenLight)
            << "peak " << peak << ": the reach cuts light that would show";
    }
}

TEST(SpriteReachTest, BrighterStarsReachFurtherAndAStarTooFaintToShowReachesNothing) {
    float last = 0.0f;
    for (float peak : kPeaks) {
        EXPECT_GT(SpriteReach(peak), last) << peak;
        last = SpriteReach(peak);
    }
    EXPECT_EQ(SpriteReach(kUnseenLight * 0.5f), 0.0f);
    EXPECT_EQ(SpriteReach(0.0f), 0.0f);
}

TEST(SpriteReachTest, TheTableEntryAtOrAboveAPeakNeverCutsThatStarShort) {
    const auto table = SpriteReachTable();
    // Peaks between the entries, picked as the vertex shader picks: the entry at or above.
    for (float octaves = -kReachOctaves; octaves <= 0.0f; octaves += 0.13f) {
        const float peak = std::exp2(octaves);
        const auto step =
            static_cast<std::size_t>(std::ceil((octaves + kReachOctaves) * kReachStepsPerOctave));
        ASSERT_LT(step, table.size());
        EXPECT_GE(table[step], SpriteReach(peak)) << "peak " << peak;
    }
    EXPECT_FLOAT_EQ(table.back(), SpriteReach(1.0f));
}

} // namespace
} // namespace stardrift
