// `stardrift colors` as a user starts it, under Xvfb: a script's drag on a converter slider moves
// it and the colour it edits, and leaves the gradients alone; a wallpaper command is refused
// before the window opens; without --size the window is fitted to a narrow screen, wholly on it.
// Judged by the exit status, the log, statistics of regions of two shots (never exact pixels)
// and the window's geometry as the X server has it.
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbWindow.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {
namespace {

class ColorsXvfbTest : public XvfbWindowTest {
protected:
    // The share of the pixels in the rectangle (x, y, width, height) whose colour differs between
    // two shots by more than a faint shade (a channel sum of 48).
    double ChangedShare(const std::string& a, const std::string& b, int x0, int y0, int w, int h) {
        Result<Image> first = ReadPng((dir / a).string());
        Result<Image> second = ReadPng((dir / b).string());
        if (!first || !second) {
            ADD_FAILURE() << (first ? second.Error() : first.Error());
            return 0.0;
        }
        EXPECT_EQ(first->width, 1280);
        EXPECT_EQ(first->height, 720);
        std::size_t changed = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const std::uint8_t* p = first->Pixel(x, y);
                const std::uint8_t* q = second->Pixel(x, y);
                changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48 ? 1 : 0;
            }
        }
        return static_cast<double>(changed) / (static_cast<double>(w) * h);
    }
};

// At 1280 x 720 the 1920 x 1080 canvas is drawn at two thirds: the converter's R slider spans x
// 160 to 453 at y 187, the sRGB swatch lies right of it, and the gradients fill the right half.
TEST_F(ColorsXvfbTest, ADragOnAConverterSliderMovesItAndTheSwatchButNotTheGradients) {
    ASSERT_EQ(RunOnDisplay({"colors", "--size", "1280x720"}, "at 0.1 shot before.png\n"
                                                             "at 0.2 drag 170 187 440 187 0.3\n"
                                                             "at 1 shot after.png\nat 1.1 quit\n"),
              0)
        << log;
    EXPECT_NE(log.find("stardrift: colors: rendering with "), std::string::npos) << log;
    EXPECT_GT(ChangedShare("before.png", "after.png", 150, 170, 310, 34), 0.05)
        << "the R row: handle and fill";
    EXPECT_GT(ChangedShare("before.png", "after.png", 480, 167, 120, 120), 0.5) << "the sRGB swatch";
    EXPECT_LT(ChangedShare("before.png", "after.png", 660, 60, 600, 640), 0.001) << "the gradients";
}

TEST_F(ColorsXvfbTest, AWallpaperCommandIsRefusedBeforeTheWindowOpens) {
    EXPECT_EQ(RunOnDisplay({"colors"}, "at 0 click openSettingsButton\n"), 2);
    EXPECT_NE(log.find("script line 1: colors takes tap, drag, shot and quit; found click"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("rendering with"), std::string::npos) << log;
}

// A top-level window's place on the screen, as the X server has it.
struct Placed {
    int x = 0, y = 0, width = 0, height = 0;
};

// The one mapped top-level window on the display named, or none yet. No window manager runs,
// so the root's mapped children are the clients' own windows.
std::optional<Placed> OnlyWindow(const std::string& displayName) {
    Display* x = XOpenDisplay(displayName.c_str());
    if (x == nullptr) {
        return std::nullopt;
    }
    std::optional<Placed> found;
    Window root = DefaultRootWindow(x), parent = None, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, root, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            Window child = None;
            Placed p;
            if (XGetWindowAttributes(x, children[i], &a) != 0 && a.map_state == IsViewable &&
                XTranslateCoordinates(x, children[i], root, 0, 0, &p.x, &p.y, &child) != 0) {
                p.width = a.width;
                p.height = a.height;
                found = p;
            }
        }
        XFree(children);
    }
    XCloseDisplay(x);
    return found;
}

TEST_F(ColorsXvfbTest, OnANarrowScreenTheWindowIsFittedAndLiesWhollyOnIt) {
    display.Stop();
    ASSERT_TRUE(display.Start(OnPath("Xvfb"), (dir / "xvfb.txt").string(), "1080x1920x24"));
    std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11",
                                    "HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()};
    for (const std::string& kept : KeptEnvironment()) {
        env.push_back(kept);
    }
    const std::filesystem::path errors = dir / "colors.txt";
    const pid_t colors =
        testing::StartWithOutput({STARDRIFT_EXECUTABLE, "colors"}, env, "/dev/null", errors.string());
    ASSERT_GT(colors, 0);
    std::optional<Placed> w;
    const bool shown = testing::WaitUntil([&] { return (w = OnlyWindow(display.Name())).has_value(); });
    const int status = testing::StopAndWait(colors); // SIGTERM: SDL's quit, the window closes
    ASSERT_TRUE(shown) << testing::ReadAll(errors);
    EXPECT_GE(w->x, 0);
    EXPECT_GE(w->y, 0);
    EXPECT_LE(w->x + w->width, 1080) << "x " << w->x << ", width " << w->width;
    EXPECT_LE(w->y + w->height, 1920) << "y " << w->y << ", height " << w->height;
    EXPECT_NEAR(w->width * 9.0 / 16.0, w->height, 2.0) << "the demo's landscape shape";
    EXPECT_GE(w->width, 1080 * 8 / 10) << "as wide as the screen allows, less a margin";
    EXPECT_EQ(status, 0) << testing::ReadAll(errors);
}

} // namespace
} // namespace stardrift
