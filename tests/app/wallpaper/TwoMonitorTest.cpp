// The desktop wallpaper on two monitors, a landscape one and a portrait one beside it, where Xorg
// with the dummy driver can run here (Xvfb cannot make RandR monitors): one desktop window per
// monitor at its place and size; a window made fullscreen on one monitor stops the drawing there
// only; a smaller screen lays the windows out again; at the end one root picture spans both. Skipped, saying
// why, where Xorg, its dummy driver or xrandr is missing or Xorg may not start (it needs root or its setuid
// wrapper).
#include "tests/support/ChildProcess.h"
#include "tests/support/DesktopSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace stardrift {
namespace {

constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// A screen that can grow to a 1280x720 monitor and a 720x1280 one beside it; no input devices.
constexpr const char* kDummyConfig = R"(Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 2000 1280
    EndSubSection
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
EndSection
)";

std::string Hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class TwoMonitorTest : public DesktopTest {
protected:
    void StartServer() override {
        const std::string xorg = OnPath("Xorg");
        if (xorg.empty() || OnPath("xrandr").empty() || !std::filesystem::exists(kDummyDriver)) {
            GTEST_SKIP()
                << "Xorg, its dummy driver or xrandr is not installed (scripts/install-deps installs "
                   "xserver-xorg-video-dummy and x11-xserver-utils): two monitors are covered by "
                   "the layout's unit test only";
        }
        std::ofstream(dir / "dummy.conf") << kDummyConfig;
        if (!display.StartXorg(xorg, (dir / "dummy.conf").string(), (dir / "xorg.txt").string())) {
            GTEST_SKIP() << "Xorg with the dummy driver did not start here (it needs root or its setuid "
                            "wrapper): "
                         << testing::ReadAll(dir / "xorg.txt").substr(0, 400);
        }
    }

    // Two monitors side by side: the dummy's own output (the primary) at 1280x720, and beside it
    // one turned to portrait, made before the wallpaper starts (a monitor set by hand sends no
    // event; a screen resize does).
    void MakeTwoMonitors() {
        ASSERT_EQ(RunTool({"xrandr", "--output", "DUMMY0", "--mode", "1280x720"}), 0);
        ASSERT_EQ(RunTool({"xrandr", "--fb", "2000x1280"}), 0);
        ASSERT_EQ(RunTool({"xrandr", "--setmonitor", "RIGHT", "720/190x1280/340+1280+0", "none"}), 0);
    }

    // Window's rectangle on the root.
    std::array<int, 4> Place(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(x, window, &a);
        int left = 0, top = 0;
        Window child = None;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        return {left, top, a.width, a.height};
    }
};

TEST_F(TwoMonitorTest, EachMonitorHasItsWindowAndIsPausedOnItsOwn) {
    MakeTwoMonitors();
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on DUMMY0 1280x720, RIGHT 720x1280; "));
    std::vector<Window> ours = WallpaperWindows();
    ASSERT_EQ(ours.size(), 2u) << Log();
    std::vector<std::array<int, 4>> places = {Place(ours[0]), Place(ours[1])};
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places[0], (std::array<int, 4>{0, 0, 1280, 720}));
    EXPECT_EQ(places[1], (std::array<int, 4>{1280, 0, 720, 1280}));

    // Fullscreen where it stands: the window manager fills the right monitor with it.
    const Window client = OpenClient(1400, 100, 300, 200);
    ASSERT_EQ(RunTool({"wmctrl", "-i", "-r", Hex(client), "-b", "add,fullscreen"}), 0);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on DUMMY0 1280x720 (covered: RIGHT); "));
    ASSERT_EQ(RunTool({"wmctrl", "-i", "-r", Hex(client), "-b", "remove,fullscreen"}), 0);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on DUMMY0 1280x720, RIGHT 720x1280; ", 2));

    // The screen shrinks to the landscape monitor: the portrait one's window goes.
    ASSERT_EQ(RunTool({"xrandr", "--fb", "1280x1280"}), 0);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on DUMMY0 1280x720; "));
    EXPECT_EQ(WallpaperWindows().size(), 1u) << Log();
    ASSERT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

TEST_F(TwoMonitorTest, TheRootPictureAtTheEndSpansBothMonitors) {
    MakeTwoMonitors();
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on DUMMY0 1280x720, RIGHT 720x1280; "));
    ASSERT_EQ(StopWallpaper(SIGTERM), 0) << Log();
    const auto root = RootProperty("_XROOTPMAP_ID", XA_PIXMAP);
    ASSERT_EQ(root.size(), 1u);
    Window r = None;
    int px = 0, py = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    ASSERT_TRUE(XGetGeometry(x, root[0], &r, &px, &py, &width, &height, &border, &depth));
    EXPECT_EQ(width, 2000u);
    EXPECT_EQ(height, 1280u);
    // Each monitor's part holds a frame, not the black of a monitor left out: its brightest pixel
    // is lit. Below the landscape monitor no monitor shows anything: black.
    struct Part {
        const char* what;
        int x, y, width, height;
        bool lit;
    };
    for (const Part& part : {Part{"the left monitor", 0, 0, 1280, 720, true},
                             Part{"the right monitor", 1280, 0, 720, 1280, true},
                             Part{"below the left monitor", 0, 720, 1280, 560, false}}) {
        XImage* image = XGetImage(x, root[0], part.x, part.y, static_cast<unsigned>(part.width),
                                  static_cast<unsigned>(part.height), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        unsigned long brightest = 0;
        for (int y = 0; y < part.height; y += 8) {
            for (int col = 0; col < part.width; col += 8) {
                brightest = std::max(brightest, XGetPixel(image, col, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        EXPECT_EQ(brightest > 0, part.lit) << part.what;
    }
}

} // namespace
} // namespace stardrift
