// UI layout on a small tree: pivots and positions compose up to the canvas, an object without
// an element passes its children through, and the canvas is fitted whole and centred on screens
// of other shapes, with the y axis turned to grow downwards.
#include "engine/UiLayout.h"
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "engine/UiElement.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

class UiLayoutTest : public ::testing::Test {
protected:
    UiLayoutTest() : scene(context) {
        // canvas 200 x 100, pivot centred; panel's lower-left corner at (50, 20) from its centre;
        // the plain group moves nothing; the badge hangs from its top-right corner.
        canvas.AddComponent<UiElement>(UiVec2{200, 100}, UiVec2{0.5f, 0.5f}, UiVec2{999, 999});
        panel.AddComponent<UiElement>(UiVec2{40, 20}, UiVec2{0.0f, 0.0f}, UiVec2{50, 20});
        badge.AddComponent<UiElement>(UiVec2{10, 10}, UiVec2{1.0f, 1.0f}, UiVec2{10, 10});
    }
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    SceneObject& canvas = scene.CreateObject("canvas");
    SceneObject& panel = canvas.AddChild("panel");
    SceneObject& group = panel.AddChild("group");
    SceneObject& badge = group.AddChild("badge");
};

TEST_F(UiLayoutTest, PositionsComposeFromPivotToPivotUpToTheCanvas) {
    EXPECT_EQ(CanvasRect(canvas), (UiRect{-100, -50, 200, 100})) << "the canvas's own position plays no part";
    EXPECT_EQ(CanvasRect(panel), (UiRect{50, 20, 40, 20}));
    EXPECT_EQ(CanvasRect(group), (UiRect{50, 20, 0, 0})) << "no element: an empty rectangle at the pivot";
    EXPECT_EQ(CanvasRect(badge), (UiRect{50, 20, 10, 10})) << "(60, 30) is its top-right corner";
}

TEST_F(UiLayoutTest, TheCanvasFitsTheScreenWholeAndCentred) {
    struct Case {
        ScreenSize screen;
        float scale;
        ScreenRect canvas, panel, badge;
    };
    const Case cases[] = {
        // The canvas's own shape at its own size: canvas units are pixels, y turned downwards.
        {{200, 100}, 1.0f, {0, 0, 200, 100}, {150, 10, 40, 20}, {150, 20, 10, 10}},
        // Twice the size: everything doubles.
        {{400, 200}, 2.0f, {0, 0, 400, 200}, {300, 20, 80, 40}, {300, 40, 20, 20}},
        // A square screen: the width decides, bands above and below.
        {{200, 200}, 1.0f, {0, 50, 200, 100}, {150, 60, 40, 20}, {150, 70, 10, 10}},
        // A wide, low screen: the height decides, bands left and right.
        {{1000, 50}, 0.5f, {450, 0, 100, 50}, {525, 5, 20, 10}, {525, 10, 5, 5}},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height);
        EXPECT_EQ(CanvasScale(badge, c.screen), c.scale) << at;
        EXPECT_EQ(ScreenRectOf(canvas, c.screen), c.canvas) << at;
        EXPECT_EQ(ScreenRectOf(panel, c.screen), c.panel) << at;
        EXPECT_EQ(ScreenRectOf(badge, c.screen), c.badge) << at;
    }
}

TEST_F(UiLayoutTest, ATreeWithoutElementsIsNotScaled) {
    SceneObject& loose = scene.CreateObject("loose");
    EXPECT_EQ(CanvasScale(loose, {300, 300}), 1.0f);
    EXPECT_EQ(CanvasRect(loose), (UiRect{}));
}

} // namespace
} // namespace stardrift
