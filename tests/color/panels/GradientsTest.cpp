// The gradient panel: the four blends for red to blue, equal ends, alpha, and rows of one
// swatch or shorter than the first.
#include "color/panels/Gradients.h"
#include "backends/fake/FakeServices.h"
#include "color/ColorPlus.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace stardrift {
namespace {

class GradientsTest : public ::testing::Test {
protected:
    GradientsTest() : scene(context) { panel = &scene.CreateObject("gradients").AddComponent<Gradients>(); }

    std::vector<UiImage*> Row(std::size_t n) {
        std::vector<UiImage*> row;
        for (std::size_t i = 0; i < n; ++i) {
            row.push_back(&scene.CreateObject("swatch").AddComponent<UiImage>());
        }
        return row;
    }
    void Rows(std::size_t n) {
        panel->firstRow = Row(n);
        panel->secondRow = Row(n);
        panel->thirdRow = Row(n);
        panel->fourthRow = Row(n);
    }
    static float Hue(const UiImage* image) { return ColorPlus::ToLch(image->GetColor()).h; }

    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    Gradients* panel = nullptr;
};

TEST_F(GradientsTest, RedToBlueBlendsPerChannelThroughLabAndBothHueArcs) {
    panel->from = {1, 0, 0, 1};
    panel->to = {0, 0, 1, 0};
    Rows(5);
    scene.Step(0.016f);

    EXPECT_EQ(panel->firstRow[0]->GetColor(), panel->from);
    EXPECT_EQ(panel->firstRow[2]->GetColor(), (Color{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(panel->firstRow[4]->GetColor(), panel->to);
    // Tolerance 1e-4: the middle of the Lab row is given to four decimals; unclamped, alpha 1.
    const Color mid = panel->secondRow[2]->GetColor();
    EXPECT_NEAR(mid.r, 0.7903f, 1e-4f);
    EXPECT_NEAR(mid.g, -0.2309f, 1e-4f);
    EXPECT_NEAR(mid.b, 0.5352f, 1e-4f);
    EXPECT_EQ(mid.a, 1.0f);
    // Tolerance 0.05 degrees: hues read back through an sRGB round trip.
    EXPECT_NEAR(Hue(panel->thirdRow[2]), 353.14f, 0.05f);
    EXPECT_NEAR(Hue(panel->fourthRow[2]), 173.14f, 0.05f);
    for (const auto* row : {&panel->secondRow, &panel->thirdRow, &panel->fourthRow}) {
        EXPECT_EQ((*row)[4]->GetColor().a, 1.0f);
    }
}

TEST_F(GradientsTest, EqualEndsLeaveThreeRowsUniformAndSweepTheLongArc) {
    panel->from = panel->to = {0.2f, 0.5f, 0.8f, 1};
    Rows(4);
    scene.Step(0.016f);
    for (const auto* row : {&panel->firstRow, &panel->secondRow, &panel->thirdRow}) {
        for (UiImage* image : *row) {
            // Tolerance 1e-4: a Lab or LCh round trip of the same colour.
            EXPECT_NEAR(image->GetColor().r, 0.2f, 1e-4f);
            EXPECT_NEAR(image->GetColor().b, 0.8f, 1e-4f);
        }
    }
    EXPECT_GT(std::fabs(Hue(panel->fourthRow[1]) - Hue(panel->fourthRow[0])), 60.0f);
}

TEST_F(GradientsTest, ARowOfOneSwatchShowsTheStartColour) {
    panel->from = {1, 0, 0, 1};
    panel->to = {0, 0, 1, 1};
    Rows(1);
    scene.Step(0.016f);
    EXPECT_EQ(panel->firstRow[0]->GetColor(), panel->from);
    const Color lab = panel->secondRow[0]->GetColor();
    EXPECT_FALSE(std::isnan(lab.r) || std::isnan(lab.g) || std::isnan(lab.b));
    EXPECT_NEAR(lab.r, 1.0f, 1e-4f);
}

TEST_F(GradientsTest, ShorterRowsAreWrittenUpToTheirOwnLengthAndUnsetSwatchesSkipped) {
    panel->from = {1, 1, 1, 1};
    panel->to = {0, 0, 0, 1};
    panel->firstRow = Row(5);
    panel->firstRow[1] = nullptr;
    panel->secondRow = Row(2);
    panel->thirdRow = {};
    panel->fourthRow = Row(7);
    scene.Step(0.016f);
    EXPECT_NEAR(panel->secondRow[1]->GetColor().r, ColorPlus::LerpInLab(panel->from, panel->to, 0.25f).r,
                1e-6f);
    // Beyond the first row's length nothing is written: still the image's own white.
    EXPECT_EQ(panel->fourthRow[5]->GetColor(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(panel->fourthRow[6]->GetColor(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(panel->firstRow[4]->GetColor(), panel->to);
}

} // namespace
} // namespace stardrift
