// The frame pass in a real window under Xvfb, in this process: a window's own buffer is BGRA with
// its top row first, so on Mesa's software GL the renderer keeps its background caches mirrored
// in that layout (the copy is then a memcpy), the covered one too. The settings panel laid in
// under the stars must look there as drawn afresh over the scene, the right way up. Statistics
// of frames read back from the window, never exact pixels.
#include "app/hosts/GlFramePass.h"
#include "backends/fake/FakeLog.h"
#include "backends/sdl/SdlWindow.h"
#include "tests/support/ImageLikeness.h"
#include "tests/support/OpenPanelApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/XvfbWindow.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

using stardrift::testing::Likeness;
using stardrift::testing::OpenPanelApp;
using stardrift::testing::ScopedEnv;
using Path = OverlayRenderer::TreePath;

// As in the headless comparison: a step of rounding here and there, no region drawn otherwise.
constexpr double kMeanTolerance = 0.3;
// A star is dimmed by what lies under its centre, so one whose sprite crosses an element's edge
// differs there in its own few pixels; a missing, stale or mirrored picture differs everywhere.
constexpr double kBlockTolerance = 6.0;

using WindowFramePassTest = XvfbWindowTest;

TEST_F(WindowFramePassTest, ThePanelOpenLaidInLooksAsDrawnAfreshInTheWindowsOwnLayout) {
    ScopedEnv display("DISPLAY", this->display.Name());
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    auto window = SdlWindow::Create({.size = ScreenSize{540, 1170}});
    ASSERT_TRUE(window) << window.Error();
    const ScreenSize size = (*window)->DrawableSize();
    OpenPanelApp app(size);
    ASSERT_TRUE(app.Opened()) << app.log.lines.back();
    FakeLog log;
    Image laidIn, afresh;
    {
        auto pass = GlFramePass::Create(log);
        ASSERT_TRUE(pass) << pass.Error();
        ASSERT_TRUE((*pass)->Scene().IsSoftware() && !(*pass)->Scene().IsGles())
            << "the window's own layout is kept on desktop software GL: " << (*window)->Description();
        const RenderView* view = nullptr;
        for (int i = 0; i < 150; ++i) { // three seconds: the panel opens, the zoom ends
            view = &app.Frame();
            (*window)->BindForDrawing();
            (*pass)->Draw(*view);
            if (i + 1 < 150) {
                (*window)->Swap();
            }
        }
        EXPECT_TRUE((*pass)->Scene().CoverDrawn());
        EXPECT_EQ((*pass)->Overlay().LastTreePath(), Path::Covered);
        (*window)->ReadPixels(laidIn);

        auto scene = Renderer::Create(log);
        auto overlay = OverlayRenderer::Create(log);
        ASSERT_TRUE(scene && overlay);
        (*window)->BindForDrawing();
        ASSERT_TRUE((*scene)->Draw(*view));
        ASSERT_TRUE((*overlay)->Draw(*view));
        ASSERT_EQ((*overlay)->LastTreePath(), Path::Drawn);
        (*window)->ReadPixels(afresh);
    }
    const auto likeness = Likeness(laidIn, afresh);
    for (double mean : likeness.meanDifference) {
        EXPECT_LT(mean, kMeanTolerance) << likeness;
    }
    EXPECT_LT(likeness.worstBlock, kBlockTolerance) << likeness;
}

} // namespace
} // namespace stardrift
