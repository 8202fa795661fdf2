// The desktop wallpaper's frames in this process, on a bare Xvfb: once the first frames have been
// drawn, stepping, drawing on the desktop's window and presenting allocate nothing; a capture
// for the pause background reads back the scene at the surface's size without presenting it.
#include "app/hosts/DesktopFrames.h"
#include "app/App.h"
#include "app/hosts/FrameLoop.h"
#include "app/starsets/Content.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakeMonotonicClock.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"
#include "backends/x11/X11Desktop.h"
#include "tests/support/AllocationHook.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace stardrift {
namespace {

// Turns the frame loop by hand against a real X server, with fake clocks, random source and
// preferences. The fixture starts Xvfb and opens the desktop on it; the test then moves the clocks
// on by the wait each turn asks for, so no real time has to pass between frames. Seen reports the
// wallpaper as visible throughout. The order matters: warm-up frames, then counted frames, then
// the capture, whose own allocations must stay out of the count.
struct Seen final : Visibility {
    bool CanBeSeen() const override { return true; }
};

class DesktopFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xvfb = OnPath("Xvfb");
        if (xvfb.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): no display to draw on";
        }
        char pattern[] = "/tmp/stardrift-frames-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The surface checks, the App's ScreenSize and the pixel rows read at the end all rest on
        // this 640x480; change them together.
        ASSERT_TRUE(display.Start(xvfb, (dir / "xvfb.txt").string(), "640x480x24"))
            << testing::ReadAll(dir / "xvfb.txt");
        DesktopOptions options;
        options.display = display.Name();
        auto opened = X11Desktop::Open(options, log);
        ASSERT_TRUE(opened) << opened.Error();
        desktop = std::move(*opened);
    }
    void TearDown() override {
        // Runs after a skip or a failure in SetUp too, when desktop may be null and dir empty. The
        // desktop goes first, while the display, a member, still exists.
        desktop.reset();
        if (!dir.empty()) {
            std::filesystem::remove_all(dir);
        }
    }

    std::filesystem::path dir;
    VirtualDisplay display;
    FakeLog log;
    // Declared after display and log, so it is destroyed before them.
    std::unique_ptr<X11Desktop> desktop;
};

TEST_F(DesktopFramesTest, FramesAllocateNothingAfterTheFirstAndACaptureHasTheSurfacesSize) {
    ASSERT_EQ(desktop->Surfaces().size(), 1u);
    EXPECT_EQ(desktop->Surfaces()[0].width, 640);
    EXPECT_EQ(desktop->Surfaces()[0].height, 480);
    FakeWallClock wall{1'800'000'000LL * kTicksPerSecond};
    FakeRandom random;
    FakePreferenceStore prefs;
    FakeMonotonicClock mono{100.0};
    // The services are passed by address, so the fakes are declared first and outlive the app.
    App app(AppServices{&log, &wall, &random, &prefs}, ScreenSize{640, 480}, LoadAppContent(log));
    app.Pointer().ShowOverlay(false);
    {
        DesktopFrames frames(app, *desktop, log);
        ASSERT_TRUE(frames.Sync());
        EXPECT_FALSE(frames.CaptureLast(0)) << "a capture before any frame has nothing to show";
        Seen seen;
        FrameLoop loop(app, mono, &frames, seen);
        auto frame = [&] {
            const FrameWait w = loop.Turn();
            // A deadline is a point on the monotonic clock, so the wait is what remains: at 100.0
            // a deadline of 100.05 gives 0.05 s. Other kinds of wait step half a second. Both
            // clocks move by the same amount and stay in step.
            const double wait = w.kind == FrameWait::Kind::Deadline ? w.deadline - mono.now : 0.5;
            mono.now += wait;
            wall.AdvanceSeconds(wait);
        };
        for (int i = 0; i < 10; ++i) {
            frame();
        }
        {
            // The hook lives only in this block, so neither the warm-up nor the capture is
            // counted.
            testing::AllocationHook hook;
            for (int i = 0; i < 120; ++i) {
                frame();
            }
            EXPECT_EQ(hook.Count(), 0);
        }
        // 10 + 120: every turn drew one frame, so the count of zero does not come from idle turns.
        EXPECT_EQ(loop.Drawn(), 130);
        ASSERT_TRUE(frames.CaptureLast(0));
        const Image& last = frames.Last(0);
        ASSERT_EQ(last.width, 640);
        ASSERT_EQ(last.height, 480);
        // The scene's gradient, not an empty buffer: the picture is not one flat colour.
        const std::uint8_t* top = last.Pixel(320, 2);
        // Row 477 of 0 to 479 is as far from the bottom edge as row 2 is from the top; only the
        // first three bytes of each pixel are compared.
        const std::uint8_t* bottom = last.Pixel(320, 477);
        EXPECT_NE(std::vector<int>(top, top + 3), std::vector<int>(bottom, bottom + 3));
    }
}

} // namespace
} // namespace stardrift
