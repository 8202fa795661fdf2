// The desktop wallpaper on Wayland for real: the stardrift executable under sway's headless
// backend with two outputs of different sizes. One surface per output at that output's size,
// both showing the wallpaper in grim's pictures (not sway's flat grey); a fullscreen window
// pauses the surface of its output only, both covered pause the wallpaper (and the status says
// covered) with no frame drawn until a window goes; frame callbacks that stop coming pause it
// the same way; an output made while it runs gets a surface of its own; a click on it reaches
// the desktop below; and a compositor without layer shell (a bare one made here with
// libwayland-server) gets the one line and exit 1.
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SwaySession.h"
#include "tests/support/WallpaperLog.h"
#include "tests/support/XvfbWindow.h"

#include <wayland-server.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace stardrift {
namespace {

using testing::FramesDrawnPerStateLine;
using testing::StatusFps;

long RowSum(const Image& shot, int y) {
    long sum = 0;
    for (int x = 0; x < shot.width; x += 4) {
        const std::uint8_t* p = shot.Pixel(x, y);
        sum += p[0] + p[1] + p[2];
    }
    return sum;
}

// The wallpaper's sky, not a flat fill such as sway's own background: its rows differ from the
// top down (the gradient), and its middle is not the colour of its corner.
bool ShowsTheSky(const Image& shot) {
    const std::uint8_t* corner = shot.Pixel(0, 0);
    const std::uint8_t* middle = shot.Pixel(shot.width / 2, shot.height / 2);
    return RowSum(shot, 2) != RowSum(shot, shot.height - 3) &&
           !(corner[0] == middle[0] && corner[1] == middle[1] && corner[2] == middle[2]);
}

class WallpaperSwayTest : public SwayTest {};

TEST_F(WallpaperSwayTest, DrawsOneSurfacePerOutputAtItsSize) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("wallpaper: on Wayland, the background layer of 2 output(s)"));
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-1 640x480, HEADLESS-2 480x640;"));
    EXPECT_TRUE(WaitForStatus("\"surfaces\":[{\"output\":\"HEADLESS-1\",\"width\":640,\"height\":480,"
                              "\"covered\":false},{\"output\":\"HEADLESS-2\",\"width\":480,\"height\":640,"
                              "\"covered\":false}]"));
    EXPECT_TRUE(WaitForStatus("\"state\":\"drawing\""));
    // The first frames come after the state line: each output is looked at until it shows them.
    const Image left = ScreenshotWhen("HEADLESS-1", ShowsTheSky);
    EXPECT_EQ(left.width, kLeftWidth);
    EXPECT_EQ(left.height, kLeftHeight);
    EXPECT_TRUE(left.width > 0 && ShowsTheSky(left)) << "HEADLESS-1 never showed the wallpaper";
    const Image right = ScreenshotWhen("HEADLESS-2", ShowsTheSky);
    EXPECT_EQ(right.width, kRightWidth);
    EXPECT_EQ(right.height, kRightHeight);
    EXPECT_TRUE(right.width > 0 && ShowsTheSky(right)) << "HEADLESS-2 never showed the wallpaper";
    EXPECT_EQ(StopWallpaper(SIGTERM), 0);
    EXPECT_NE(Log().find("wallpaper: ended by SIGTERM\n"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("the last frame stays"), std::string::npos)
        << "a Wayland compositor has no root to keep it on:\n"
        << Log();
}

TEST_F(WallpaperSwayTest, AFullscreenWindowPausesItsOutputAndBothPauseTheWallpaper) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-1 640x480, HEADLESS-2 480x640;"));
    std::string said;
    ASSERT_EQ(SwayMsg({"focus", "output", "HEADLESS-1"}, said), 0) << said;
    const pid_t left = OpenWindow("left");
    ASSERT_EQ(SwayMsg({"[app_id=left]", "fullscreen", "enable"}, said), 0) << said;
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-2 480x640 (covered: HEADLESS-1);"));
    EXPECT_TRUE(WaitForStatus("\"state\":\"drawing\""));
    // The status marks the covered output as the log does, and gives the rate the other draws at.
    EXPECT_TRUE(WaitForStatus("{\"output\":\"HEADLESS-1\",\"width\":640,\"height\":480,\"covered\":true},"
                              "{\"output\":\"HEADLESS-2\",\"width\":480,\"height\":640,\"covered\":false}"));
    std::string status;
    EXPECT_TRUE(WaitUntil([&] {
        status = StatusJson();
        return StatusFps(status) > 0;
    })) << "no rate while HEADLESS-2 draws: "
        << status;

    ASSERT_EQ(SwayMsg({"focus", "output", "HEADLESS-2"}, said), 0) << said;
    OpenWindow("right");
    ASSERT_EQ(SwayMsg({"[app_id=right]", "fullscreen", "enable"}, said), 0) << said;
    ASSERT_TRUE(WaitForLog("wallpaper: paused (covered);"));
    EXPECT_TRUE(WaitForStatus("\"reason\":\"covered\""));
    status = StatusJson();
    EXPECT_EQ(StatusFps(status), 0.0) << "a paused wallpaper draws nothing: " << status;
    EXPECT_NE(status.find("{\"output\":\"HEADLESS-1\",\"width\":640,\"height\":480,\"covered\":true},"
                          "{\"output\":\"HEADLESS-2\",\"width\":480,\"height\":640,\"covered\":true}"),
              std::string::npos)
        << status;

    // The left window goes: its output is seen again, and nothing was drawn while both were hidden.
    kill(left, SIGTERM);
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-1 640x480 (covered: HEADLESS-2);"));
    const std::vector<long> counts = FramesDrawnPerStateLine(Log());
    ASSERT_GE(counts.size(), 4u) << Log();
    EXPECT_EQ(counts[counts.size() - 1], counts[counts.size() - 2])
        << "frames were drawn while every output was covered:\n"
        << Log();
    EXPECT_TRUE(WaitForStatus("\"state\":\"drawing\""));
}

// A compositor that stops answering frame callbacks (here: stopped outright) shows nothing of
// ours: after the wait goes stale every surface counts as covered and nothing is drawn until the
// answers come again.
TEST_F(WallpaperSwayTest, FrameCallbacksThatStopComingPauseItUntilTheyComeAgain) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-1 640x480, HEADLESS-2 480x640;"));
    EXPECT_TRUE(WaitForStatus("\"state\":\"drawing\""));
    ASSERT_EQ(kill(SwayPid(), SIGSTOP), 0);
    const bool paused = WaitForLog("wallpaper: paused (covered);");
    EXPECT_TRUE(WaitForStatus("\"reason\":\"covered\""));
    ASSERT_EQ(kill(SwayPid(), SIGCONT), 0);
    ASSERT_TRUE(paused);
    // Drawing again: the line after the last pause, with the count the pause had.
    const auto afterPause = [&] {
        const std::string log = Log();
        const std::size_t pause = log.rfind("stardrift: wallpaper: paused (covered); ");
        return pause == std::string::npos ? std::string() : log.substr(pause);
    };
    EXPECT_TRUE(WaitUntil([&] {
        return afterPause().find("wallpaper: drawing on HEADLESS-1 640x480, HEADLESS-2 480x640; ") !=
               std::string::npos;
    })) << "it never drew on both again:\n"
        << Log();
    const std::string log = Log();
    const std::vector<long> counts = FramesDrawnPerStateLine(afterPause());
    ASSERT_GE(counts.size(), 2u) << log;
    EXPECT_EQ(counts[1], counts[0]) << "frames were drawn while the compositor answered none:\n" << log;
}

TEST_F(WallpaperSwayTest, AnOutputAddedWhileItRunsGetsItsOwnSurface) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-1 640x480, HEADLESS-2 480x640;"));
    std::string said;
    ASSERT_EQ(SwayMsg({"create_output"}, said), 0) << said;
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-1 640x480, HEADLESS-2 480x640, HEADLESS-3 "));
    EXPECT_TRUE(WaitForStatus("{\"output\":\"HEADLESS-3\""));
    const Image added = ScreenshotWhen("HEADLESS-3", ShowsTheSky);
    EXPECT_TRUE(added.width > 0 && ShowsTheSky(added)) << "HEADLESS-3 never showed the wallpaper";
}

// A click on the wallpaper reaches the desktop below it: sway runs a button binding on an empty
// workspace, but never on a surface that takes the pointer, so with the wallpaper's empty input
// region the binding runs on every output as it does on the bare desktop. The clicks are
// sway's own (seat cursor), made first without the wallpaper.
TEST_F(WallpaperSwayTest, AClickOnEachOutputsWallpaperReachesTheDesktopBelow) {
    std::string said;
    const struct {
        const char* output;
        int x, y; // in the layout: HEADLESS-2 lies right of HEADLESS-1
    } places[] = {{"HEADLESS-1", 100, 100}, {"HEADLESS-2", kLeftWidth + 100, 100}};
    int round = 0;
    // Clicks the right button at the place; true when sway's binding for it ran.
    const auto clickReachesTheDesktop = [&](int x, int y) {
        const std::filesystem::path mark = dir / ("desktop-clicked-" + std::to_string(++round));
        // --whole-window: sway runs a binding on an empty workspace only if it holds everywhere.
        EXPECT_EQ(
            SwayMsg({"--", "bindsym", "--whole-window", "button3", "exec", "touch", mark.string()}, said), 0)
            << said;
        EXPECT_EQ(SwayMsg({"seat", "seat0", "cursor", "set", std::to_string(x), std::to_string(y)}, said), 0)
            << said;
        EXPECT_EQ(SwayMsg({"seat", "seat0", "cursor", "press", "button3"}, said), 0) << said;
        EXPECT_EQ(SwayMsg({"seat", "seat0", "cursor", "release", "button3"}, said), 0) << said;
        return WaitUntil([&] { return std::filesystem::exists(mark); });
    };
    for (const auto& p : places) {
        EXPECT_TRUE(clickReachesTheDesktop(p.x, p.y))
            << "no wallpaper yet, and sway's binding did not run on " << p.output << ": "
            << testing::ReadAll(dir / "sway.txt");
    }
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("wallpaper: drawing on HEADLESS-1 640x480, HEADLESS-2 480x640;"));
    for (const auto& p : places) {
        // Only a surface with a frame on it is on the screen to take a click.
        const Image shown = ScreenshotWhen(p.output, ShowsTheSky);
        ASSERT_TRUE(shown.width > 0 && ShowsTheSky(shown)) << p.output << " never showed the wallpaper";
        EXPECT_TRUE(clickReachesTheDesktop(p.x, p.y)) << "the wallpaper on " << p.output << " took the click";
    }
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

// A compositor with a wl_compositor and nothing else, run on a thread of the test.
class BareCompositor {
public:
    explicit BareCompositor(const std::filesystem::path& runtime) {
        display_ = wl_display_create();
        wl_global_create(display_, &wl_compositor_interface, 4, nullptr,
                         [](wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
                             wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version),
                                                id);
                         });
        // The socket goes into the runtime folder the environment names while it is made.
        testing::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.string());
        const char* name = wl_display_add_socket_auto(display_);
        name_ = name != nullptr ? name : "";
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(display_);
            while (!stop_) {
                wl_event_loop_dispatch(loop, 20);
                wl_display_flush_clients(display_);
            }
        });
    }
    ~BareCompositor() {
        stop_ = true;
        thread_.join();
        wl_display_destroy(display_);
    }
    const std::string& Name() const { return name_; }

private:
    wl_display* display_ = nullptr;
    std::string name_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(WallpaperWaylandTest, ACompositorWithoutLayerShellGetsOneLineAndExit1) {
    char pattern[] = "/tmp/stardrift-bare-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    int status = -1;
    {
        BareCompositor compositor(dir);
        ASSERT_FALSE(compositor.Name().empty());
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string(),
                                        "WAYLAND_DISPLAY=" + compositor.Name()};
        for (const std::string& kept : KeptEnvironment()) {
            env.push_back(kept);
        }
        status =
            testing::RunToEnd({STARDRIFT_EXECUTABLE, "wallpaper", "--prefs", (dir / "prefs.db").string()},
                              env, (dir / "out.txt").string(), (dir / "log.txt").string());
    }
    const std::string log = testing::ReadAll(dir / "log.txt");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 1) << log;
    EXPECT_EQ(log, "stardrift: wallpaper: this Wayland compositor has no layer shell (zwlr_layer_shell_v1; "
                   "GNOME's has none), so nothing can lie under its windows; log in to an X11 session for a "
                   "live wallpaper, or set a still frame as the background (a PNG from stardrift headless "
                   "--script with a shot)\n");
}

} // namespace
} // namespace stardrift
