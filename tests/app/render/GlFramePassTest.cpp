// The one draw path (GlFramePass) on the assembled app with its settings panel open, in the
// headless EGL context on both GL flavours: once the panel stands still its kept picture is laid
// in under the stars by the scene renderer, and the frame is the one that drawing the panel
// afresh over the scene gives. Statistics only.
#include "app/hosts/GlFramePass.h"
#include "backends/fake/FakeLog.h"
#include "backends/headless/EglContext.h"
#include "backends/headless/OffscreenTarget.h"
#include "tests/support/ImageLikeness.h"
#include "tests/support/OpenPanelApp.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

using stardrift::testing::Likeness;
using stardrift::testing::OpenPanelApp;
using Path = OverlayRenderer::TreePath;

constexpr ScreenSize kSize{540, 1170}; // half the phone, to keep the software path quick

// Rounding differs by a step here and there: the background under the panel is stored in 8 bits
// before the stars are added.
constexpr double kMeanTolerance = 0.3;
// A star is dimmed by what lies under its centre, so one whose sprite crosses an element's edge
// differs there in its own few pixels; a missing, stale or mirrored picture differs everywhere.
constexpr double kBlockTolerance = 6.0;

Image Read(const OffscreenTarget& target) {
    Image image;
    target.ReadPixels(image);
    return image;
}

TEST(GlFramePassTest, ThePanelOpenLaidInUnderTheStarsLooksAsDrawnAfreshOnBothGlFlavours) {
    for (const bool gles : {true, false}) {
        const char* flavour = gles ? "OpenGL ES" : "desktop GL";
        auto context = EglContext::Create({.preferGles = gles});
        if (!context) {
            GTEST_SKIP() << "no EGL context: " << context.Error();
        }
        auto target = OffscreenTarget::Create(kSize.width, kSize.height);
        ASSERT_TRUE(target) << target.Error();
        OpenPanelApp app(kSize);
        ASSERT_TRUE(app.Opened()) << app.log.lines.back();
        FakeLog log;
        auto pass = GlFramePass::Create(log);
        ASSERT_TRUE(pass) << pass.Error();

        const RenderView* view = nullptr;
        for (int i = 0; i < 150; ++i) { // three seconds: the panel opens, the zoom ends
            view = &app.Frame();
            (*target)->Bind();
            (*pass)->Draw(*view);
        }
        ASSERT_GT(view->stars.size(), 0u) << flavour << ": the scene has its stars";
        EXPECT_TRUE((*pass)->Scene().CoverDrawn()) << flavour;
        EXPECT_EQ((*pass)->Overlay().LastTreePath(), Path::Covered) << flavour;
        const Image laidIn = Read(**target);

        // The same view with the panel drawn over the scene, as a frame whose tree changed is.
        auto scene = Renderer::Create(log);
        auto overlay = OverlayRenderer::Create(log);
        ASSERT_TRUE(scene && overlay) << flavour;
        (*target)->Bind();
        ASSERT_TRUE((*scene)->Draw(*view));
        ASSERT_TRUE((*overlay)->Draw(*view));
        ASSERT_EQ((*overlay)->LastTreePath(), Path::Drawn) << flavour;
        const Image afresh = Read(**target);

        const auto likeness = Likeness(laidIn, afresh);
        for (double mean : likeness.meanDifference) {
            EXPECT_LT(mean, kMeanTolerance) << flavour << ": " << likeness;
        }
        EXPECT_LT(likeness.worstBlock, kBlockTolerance) << flavour << ": " << likeness;
    }
}

} // namespace
} // namespace stardrift
