// The desktop wallpaper as a session runs it, under Xvfb with openbox: `stardrift wallpaper` puts
// a desktop window of the screen's size below every other window, with no input region; a
// fullscreen window pauses it (no frame drawn until the window leaves fullscreen), with a
// compositor and without; SIGTERM and SIGINT leave its last frame as the root's background
// and free the one left by the run before; --window-id and $XSCREENSAVER_WINDOW draw on the
// window given; another program's desktop window is named in one line; the session's lock and
// screen saver (mock services on private buses) pause it and unlocking plays the zoom; on battery
// (a mock UPower) it caps its rate at BatteryFps and says so in its status. What other programs
// do to it: the window it draws on destroyed (its own made again, another's ends the run), its
// own window resized (put back), and the X server gone (one line, no status, the store sound).
#include "tests/support/ChildProcess.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/StoreCheck.h"
#include "tests/support/TestBuses.h"
#include "tests/support/WallpaperLog.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

std::string Hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

using testing::FramesDrawnPerStateLine;
using testing::StatusFps;

long StatsField(const std::string& out, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("\\b" + name + "=([0-9]+)"))) {
        return -1;
    }
    return std::stol(m[1]);
}

int g_errors = 0;
int CountError(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}

// A desktop session on private buses: a mock logind holding session c1, a mock UPower and the
// GNOME screen saver, each switched by the test. Started() is empty once all of them are up.
class MockSession {
public:
    explicit MockSession(const std::vector<std::string>& upowerArgs = {"--template", "upower"})
        : login_(system_.Address(), "--system", kLogind, {"--template", "logind"}),
          power_(system_.Address(), "--system", kUPower, upowerArgs),
          saver_(session_.Address(), "--session", kSaver, {"--template", "gnome_screensaver"}),
          systemControl_(system_.Address()), sessionControl_(session_.Address()) {
        if (Started().empty()) {
            systemControl_.Call(kLogind, "/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "AddSession",
                                [](sd_bus_message* m) {
                                    sd_bus_message_append(m, "ssusb", "c1", "seat0", 1000u, "someone", 1);
                                });
        }
    }
    // Empty once every bus and mock is up; otherwise what did not start.
    std::string Started() const {
        if (system_.Address().empty() || session_.Address().empty()) {
            return "a private bus did not start";
        }
        return login_.Ready() && power_.Ready() && saver_.Ready() ? "" : "a mock service did not come up";
    }
    // What the wallpaper's environment needs to find this session.
    std::vector<std::string> Environment() const {
        return {"DBUS_SYSTEM_BUS_ADDRESS=" + system_.Address(),
                "DBUS_SESSION_BUS_ADDRESS=" + session_.Address(), "XDG_SESSION_ID=c1"};
    }
    void Lock(bool on) {
        systemControl_.Call(kLogind, "/org/freedesktop/login1/session/c1", "org.freedesktop.login1.Session",
                            "SetLockedHint",
                            [on](sd_bus_message* m) { sd_bus_message_append(m, "b", int(on)); });
    }
    void ScreenSaver(bool on) {
        sessionControl_.Call(kSaver, "/org/gnome/ScreenSaver", kSaver, "SetActive",
                             [on](sd_bus_message* m) { sd_bus_message_append(m, "b", int(on)); });
    }
    void OnBattery(bool on) {
        systemControl_.UpdateBool(kUPower, "/org/freedesktop/UPower", kUPower, "OnBattery", on);
    }

private:
    static constexpr const char* kLogind = "org.freedesktop.login1";
    static constexpr const char* kUPower = "org.freedesktop.UPower";
    static constexpr const char* kSaver = "org.gnome.ScreenSaver";
    testing::PrivateBus system_, session_;
    testing::MockService login_, power_, saver_;
    testing::BusControl systemControl_, sessionControl_;
};

class WallpaperXvfbTest : public DesktopTest {
protected:
    // Paused under a compositor, whose redirection lets the window's own contents be read while
    // it is covered: cleared, the wallpaper's window shows its background, which is the last
    // frame (the gradient, brighter at one end than the other), not black.
    void ExpectTheLastFrameAsBackground() {
        const std::vector<Window> ours = WallpaperWindows();
        ASSERT_EQ(ours.size(), 1u);
        XClearWindow(x, ours[0]);
        XSync(x, False);
        XImage* image = XGetImage(x, ours[0], 0, 0, 1280, 720, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        const auto rowSum = [&](int y) {
            unsigned long sum = 0;
            for (int col = 0; col < 1280; col += 4) {
                const unsigned long p = XGetPixel(image, col, y);
                sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            }
            return sum;
        };
        const unsigned long top = rowSum(4), bottom = rowSum(715);
        XDestroyImage(image);
        EXPECT_GT(top + bottom, 0u) << "the paused window's background is black";
        EXPECT_NE(top, bottom) << "the paused window's background is one flat colour, not the last frame";
    }
};

TEST_F(WallpaperXvfbTest, WithoutVerboseItSaysOnlyTheHostsOwnLines) {
    const pid_t quiet = StartWallpaperProcess("quiet", {}, {});
    ASSERT_GT(quiet, 0);
    // Some frames drawn, so the scene's first lines would have come.
    std::string status;
    const bool drew = testing::WaitUntil(
        [&] { return RunStatus(status) == 0 && status.find("\"frames_drawn\":0") == std::string::npos; });
    testing::StopAndWait(quiet);
    const std::string said = testing::ReadAll(dir / "quiet.txt");
    ASSERT_TRUE(drew) << status << said;
    EXPECT_NE(said.find("stardrift: wallpaper: drawing on screen 1280x720"), std::string::npos) << said;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("stardrift: ", 0), 0u) << "a line of the scene's own: " << line;
    }
}

TEST_F(WallpaperXvfbTest, ADesktopWindowOfTheScreensSizeLiesBelowANormalWindowAndTakesNoInput) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
    EXPECT_NE(Log().find("stardrift: wallpaper: rendering with GLX ("), std::string::npos) << Log();
    EXPECT_NE(Log().find("-----ACTIVITY:False"), std::string::npos) << Log();
    EXPECT_NE(Log().find("-----PREVIEW:False"), std::string::npos) << Log();
    const Window client = OpenClient(100, 100, 320, 200);

    const std::vector<Window> ours = WallpaperWindows();
    ASSERT_EQ(ours.size(), 1u) << Log();
    const auto stacking = RootProperty("_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const auto at = [&](Window w) {
        return std::find(stacking.begin(), stacking.end(), w) - stacking.begin();
    };
    EXPECT_LT(at(ours[0]), at(client)) << "the wallpaper is not below the test's window";

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(x, ours[0], &attributes));
    int left = -1, top = -1;
    Window child = None;
    XTranslateCoordinates(x, ours[0], DefaultRootWindow(x), 0, 0, &left, &top, &child);
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 720);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(attributes.map_state, IsViewable);

    EXPECT_EQ(Property(ours[0], "_NET_WM_WINDOW_TYPE", XA_ATOM),
              std::vector<unsigned long>{XInternAtom(x, "_NET_WM_WINDOW_TYPE_DESKTOP", False)});
    const auto desktop = Property(ours[0], "_NET_WM_DESKTOP", XA_CARDINAL);
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(desktop[0] & 0xFFFFFFFFul, 0xFFFFFFFFul) << "not on every desktop"; // Xlib widens it to a long
    const auto states = Property(ours[0], "_NET_WM_STATE", XA_ATOM);
    for (const char* state :
         {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_NE(std::find(states.begin(), states.end(), XInternAtom(x, state, False)), states.end())
            << state;
    }
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x, ours[0], &hints, &supplied));
    EXPECT_TRUE(hints.flags & (USPosition | PPosition));
    EXPECT_EQ(hints.width, 1280);
    EXPECT_EQ(hints.height, 720);
    // An empty input region: presses go to the desktop below.
    int count = -1, ordering = 0;
    XRectangle* input = XShapeGetRectangles(x, ours[0], ShapeInput, &count, &ordering);
    EXPECT_EQ(count, 0);
    if (input) {
        XFree(input);
    }
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

TEST_F(WallpaperXvfbTest, AFullscreenWindowPausesItAndLeavingFullscreenResumesIt) {
    for (bool compositor : {false, true}) {
        SCOPED_TRACE(compositor ? "with xcompmgr" : "without a compositor");
        if (compositor && !StartCompositor()) {
            return;
        }
        StartWallpaper({"--stats"});
        ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
        EXPECT_EQ(Log().find("no compositor runs") == std::string::npos, compositor) << Log();
        std::string status;
        EXPECT_TRUE(testing::WaitUntil([&] { return RunStatus(status) == 0 && StatusFps(status) > 0; }))
            << "the status never gave a rate while drawing: " << status;
        const Window client = OpenClient(40, 40, 300, 200);
        ASSERT_EQ(RunTool({"wmctrl", "-i", "-r", Hex(client), "-b", "add,fullscreen"}), 0);
        ASSERT_TRUE(WaitForLog("stardrift: wallpaper: paused (covered); "));
        EXPECT_TRUE(WaitForStatus("\"reason\":\"covered\""));
        EXPECT_EQ(RunStatus(status), 0);
        EXPECT_NE(status.find("\"state\":\"paused\""), std::string::npos) << status;
        EXPECT_EQ(StatusFps(status), 0.0) << "a paused wallpaper draws nothing: " << status;
        EXPECT_NE(status.find("\"surfaces\":[{\"output\":\"screen\",\"width\":1280,\"height\":720,"
                              "\"covered\":true}]"),
                  std::string::npos)
            << status;
        if (compositor) {
            ExpectTheLastFrameAsBackground();
        }
        ASSERT_EQ(RunTool({"wmctrl", "-i", "-r", Hex(client), "-b", "remove,fullscreen"}), 0);
        ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720; ", 2));
        EXPECT_TRUE(WaitForStatus("\"state\":\"drawing\""));
        const std::vector<long> counts = FramesDrawnPerStateLine(Log());
        ASSERT_EQ(counts.size(), 3u) << Log();
        EXPECT_GT(counts[1], 0) << "it paused before drawing anything";
        EXPECT_EQ(counts[2], counts[1]) << "frames were drawn while a fullscreen window covered it:\n"
                                        << Log();
        ASSERT_EQ(StopWallpaper(SIGTERM), 0) << Log();
        EXPECT_GT(StatsField(Out(), "drawn"), counts[2]) << "it did not draw again:\n" << Out();
        EXPECT_EQ(RunStatus(status), 3) << "the status file outlived the wallpaper: " << status;
        XDestroyWindow(x, client);
        XSync(x, False);
    }
}

TEST_F(WallpaperXvfbTest, ASettingSavedElsewhereShowsWhileDrawingAndWhileCovered) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
    const std::string prefs = (dir / "prefs.db").string();
    std::string said;
    ASSERT_EQ(RunStardrift({"settings", "set", "Fps", "2", "--prefs", prefs}, said), 0) << said;
    ASSERT_TRUE(WaitForLog("stardrift: settings saved by another stardrift program: Fps"));
    // Covered, it sleeps in the same poll, and the watch still wakes it to take the change.
    const Window client = OpenClient(40, 40, 300, 200);
    ASSERT_EQ(RunTool({"wmctrl", "-i", "-r", Hex(client), "-b", "add,fullscreen"}), 0);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: paused (covered); "));
    ASSERT_EQ(RunStardrift({"settings", "set", "StarsType", "1", "--prefs", prefs}, said), 0) << said;
    ASSERT_TRUE(WaitForLog("stardrift: settings saved by another stardrift program: StarsType"));
    EXPECT_EQ(Log().find("settings saved elsewhere show here only after a restart"), std::string::npos)
        << Log();
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

TEST_F(WallpaperXvfbTest, AStopSignalLeavesTheLastFrameOnTheRootAndFreesTheOneBefore) {
    XSetErrorHandler(CountError);
    Pixmap before = None;
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        StartWallpaper();
        ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
        ASSERT_EQ(StopWallpaper(signal), 0) << Log();
        EXPECT_NE(Log().find(signal == SIGTERM ? "ended by SIGTERM" : "ended by SIGINT"), std::string::npos)
            << Log();
        const auto root = RootProperty("_XROOTPMAP_ID", XA_PIXMAP);
        ASSERT_EQ(root.size(), 1u) << "no _XROOTPMAP_ID on the root after the wallpaper ended";
        EXPECT_EQ(RootProperty("ESETROOT_PMAP_ID", XA_PIXMAP), root);
        const Pixmap pixmap = root[0];
        Window r = None;
        int px = 0, py = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        g_errors = 0;
        ASSERT_TRUE(XGetGeometry(x, pixmap, &r, &px, &py, &width, &height, &border, &depth));
        EXPECT_EQ(width, 1280u);
        EXPECT_EQ(height, 720u);
        // The scene, not a black fill: the gradient's rows differ from top to bottom.
        XImage* image = XGetImage(x, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        unsigned long brightest = 0;
        for (unsigned y = 0; y < height; y += 8) {
            for (unsigned col = 0; col < width; col += 8) {
                brightest = std::max(brightest,
                                     XGetPixel(image, static_cast<int>(col), static_cast<int>(y)) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        EXPECT_GT(brightest, 0u) << "the root's picture is all black";
        if (before != None) {
            // The run before kept its pixmap alive on a retained connection; this run freed it.
            EXPECT_NE(pixmap, before);
            g_errors = 0;
            XGetGeometry(x, before, &r, &px, &py, &width, &height, &border, &depth);
            XSync(x, False);
            EXPECT_EQ(g_errors, 1) << "the previous run's root pixmap was not freed";
        }
        before = pixmap;
    }
}

TEST_F(WallpaperXvfbTest, DrawsOnAWindowGivenByIdOrByTheScreenSaverAndMakesNoWindowOfItsOwn) {
    const Window given = OpenClient(10, 10, 400, 300);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string line;
        bool setsTheRoot; // another program's window is not the desktop: the root is left alone
    };
    const Case cases[] = {
        {{"--window-id", Hex(given)}, {}, "stardrift: wallpaper: drawing on window 400x300", false},
        {{},
         {"XSCREENSAVER_WINDOW=" + Hex(given)},
         "stardrift: wallpaper: drawing on screen-saver 400x300",
         false},
        {{"--root"}, {}, "stardrift: wallpaper: drawing on root 1280x720", true},
    };
    for (const Case& c : cases) {
        StartWallpaper(c.args, c.env);
        ASSERT_TRUE(WaitForLog(c.line));
        EXPECT_TRUE(WallpaperWindows().empty()) << c.line;
        EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
        EXPECT_EQ(RootProperty("_XROOTPMAP_ID", XA_PIXMAP).size(), c.setsTheRoot ? 1u : 0u) << c.line;
    }
    // A well-formed id of no window, within the 29 bits of an X id or beyond them: one line.
    for (const char* id : {"0x1fffff0", "0xdeadbeef"}) {
        StartWallpaper({"--window-id", id});
        EXPECT_EQ(testing::WaitForExit(wallpaper), 1) << id;
        wallpaper = -1;
        EXPECT_EQ(Log(), "stardrift: wallpaper: no window " + std::string(id) +
                             " on this display; expected the id of an existing window\n");
    }
}

TEST_F(WallpaperXvfbTest, AWindowGivenThatIsDestroyedEndsTheRunInOneLineAndTheStatusGoes) {
    struct Case {
        bool screenSaver;          // given by $XSCREENSAVER_WINDOW, else by --window-id
        std::string drawing, gone; // gone: its line up to the window's id
    };
    const Case cases[] = {
        {false, "drawing on window 400x300", "the window "},
        {true, "drawing on screen-saver 400x300", "the screen saver's window "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        const Window given = OpenClient(10, 10, 400, 300);
        if (c.screenSaver) {
            StartWallpaper({}, {"XSCREENSAVER_WINDOW=" + Hex(given)});
        } else {
            StartWallpaper({"--window-id", Hex(given)});
        }
        ASSERT_TRUE(WaitForLog("stardrift: wallpaper: " + c.drawing));
        ASSERT_TRUE(WaitForStatus("\"state\":\"drawing\""));
        XDestroyWindow(x, given);
        XSync(x, False);
        ASSERT_TRUE(WaitForLog("stardrift: wallpaper: " + c.gone + Hex(given) +
                               " was destroyed; nothing is left to draw on"));
        EXPECT_EQ(testing::WaitForExit(wallpaper), 1) << Log();
        wallpaper = -1;
        EXPECT_FALSE(std::filesystem::exists(dir / "stardrift" / "status.json"))
            << "the status outlived the wallpaper";
    }
}

TEST_F(WallpaperXvfbTest, ItsOwnWindowDestroyedByAnotherProgramIsMadeAgainAtTheMonitorsSize) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
    const std::vector<Window> before = WallpaperWindows();
    ASSERT_EQ(before.size(), 1u);
    XDestroyWindow(x, before[0]);
    XSync(x, False);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: the window on screen (" + Hex(before[0]) +
                           ") was destroyed by another program; made again as 0x"));
    // Listed by the window manager as it takes the map request; viewable once it has mapped it.
    std::vector<Window> after;
    XWindowAttributes attributes{};
    ASSERT_TRUE(testing::WaitUntil([&] {
        after = WallpaperWindows();
        return after.size() == 1 && after[0] != before[0] && XGetWindowAttributes(x, after[0], &attributes) &&
               attributes.map_state == IsViewable;
    })) << "no new wallpaper window was listed and mapped:\n"
        << Log();
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 720);
    const std::string drew = "\"frames_drawn\":";
    std::string status;
    ASSERT_EQ(RunStatus(status), 0) << status;
    const auto frames = [&](const std::string& said) {
        const std::size_t at = said.find(drew);
        return at == std::string::npos ? -1L : std::stol(said.substr(at + drew.size()));
    };
    const long then = frames(status);
    EXPECT_TRUE(testing::WaitUntil([&] {
        RunStatus(status);
        return frames(status) > then;
    })) << "it drew nothing on its new window: "
        << status;
    EXPECT_NE(status.find("\"state\":\"drawing\""), std::string::npos) << status;
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

// No window manager: another client's resize reaches the window as it was sent. The first
// ConfigureNotify shows the resize happened; the wallpaper then asks for its monitor's size back.
TEST_F(WallpaperXvfbTest, ItsOwnWindowResizedByAnotherProgramIsPutBackAtTheMonitorsSize) {
    StopWindowManager();
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
    // Without a window manager nothing lists it: it is the root's child of its title.
    Window ours = None;
    ASSERT_TRUE(testing::WaitUntil([&] {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && ours == None; ++i) {
            char* title = nullptr;
            if (XFetchName(x, children[i], &title) && title) {
                ours = std::string(title) == "stardrift wallpaper" ? children[i] : None;
                XFree(title);
            }
        }
        if (children) {
            XFree(children);
        }
        return ours != None;
    }));
    XSelectInput(x, ours, StructureNotifyMask);
    const struct { unsigned width, height; } sizes[] = {{16000, 16000}, {64, 48}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        XResizeWindow(x, ours, size.width, size.height);
        XSync(x, False);
        bool resized = false, back = false;
        EXPECT_TRUE(testing::WaitUntil([&] {
            XEvent e;
            while (XCheckTypedWindowEvent(x, ours, ConfigureNotify, &e)) {
                const bool asked = e.xconfigure.width == static_cast<int>(size.width) &&
                                   e.xconfigure.height == static_cast<int>(size.height);
                resized = resized || asked;
                back = resized && e.xconfigure.width == 1280 && e.xconfigure.height == 720;
            }
            return back;
        })) << (resized ? "the window was left at the size another program gave it"
                        : "the resize never reached the window")
            << "\n"
            << Log();
    }
    std::string status;
    ASSERT_EQ(RunStatus(status), 0);
    EXPECT_NE(status.find("\"surfaces\":[{\"output\":\"screen\",\"width\":1280,\"height\":720,"
                          "\"covered\":false}]"),
              std::string::npos)
        << status;
    EXPECT_EQ(Log().find("16000"), std::string::npos) << "it drew at the size another program gave:\n"
                                                      << Log();
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

TEST_F(WallpaperXvfbTest, TheXServerGoingAwayEndsItInOneLineWithoutItsStatusAndTheStoreSound) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
    const std::string prefs = (dir / "prefs.db").string();
    std::string said;
    ASSERT_EQ(RunStardrift({"settings", "set", "Fps", "2", "--prefs", prefs}, said), 0) << said;
    ASSERT_TRUE(WaitForLog("stardrift: settings saved by another stardrift program: Fps"));
    ASSERT_TRUE(WaitForStatus("\"state\":\"drawing\""));
    XCloseDisplay(x); // the test's own connection goes first: its Xlib would exit the test
    x = nullptr;
    display.Stop();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: the X server closed the connection"));
    EXPECT_EQ(testing::WaitForExit(wallpaper), 1) << Log();
    wallpaper = -1;
    EXPECT_EQ(Log().find("X connection to"), std::string::npos) << "Xlib's own message:\n" << Log();
    EXPECT_FALSE(std::filesystem::exists(dir / "stardrift" / "status.json"))
        << "the status outlived the wallpaper";
    EXPECT_EQ(testing::StoreIntegrity(prefs), "ok");
    ASSERT_EQ(RunStardrift({"settings", "get", "Fps", "--prefs", prefs}, said), 0) << said;
    EXPECT_EQ(said, "2\n");
}

TEST_F(WallpaperXvfbTest, AnotherProgramsDesktopWindowIsNamedInOneLine) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720"));
    // What a file manager's desktop icons are: a desktop window of the screen's size.
    const Window icons = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1280, 720, 0, 0, 0);
    const Atom desktop = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(x, icons, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&desktop), 1);
    XMapWindow(x, icons);
    XFlush(x);
    ASSERT_TRUE(
        WaitForLog("stardrift: wallpaper: the desktop window " + Hex(icons) + " (desktop icons) lies "));
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

TEST_F(WallpaperXvfbTest, TheSessionsLockAndScreenSaverPauseItAndUnlockingPlaysTheZoom) {
    if (const std::string why = testing::BusTestsSkipReason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    MockSession mock({"--template", "upower", "--parameters", R"({"OnBattery": true})"});
    ASSERT_EQ(mock.Started(), "");
    StartWallpaper({}, mock.Environment());
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720; "));
    EXPECT_TRUE(WaitForStatus("\"battery\":true"));
    ASSERT_TRUE(WaitForLog("ZOOM ----")); // the start's zoom
    // One change at a time, each seen before the next: the lock and the screen saver come on two
    // buses, whose messages may arrive in either order. Which reason wins when both hold is the
    // mapping's own test.
    mock.Lock(true);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: paused (locked); "));
    EXPECT_TRUE(WaitForStatus("\"reason\":\"locked\""));
    mock.Lock(false);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720; ", 2));
    EXPECT_TRUE(WaitForLog("ZOOM ----", 2)) << "unlocking played no zoom";
    mock.ScreenSaver(true);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: paused (screen-saver); "));
    EXPECT_TRUE(WaitForStatus("\"reason\":\"screen-saver\""));
    mock.ScreenSaver(false);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720; ", 3));
    EXPECT_TRUE(WaitForLog("ZOOM ----", 3)) << "the screen saver's end played no zoom";
    const std::vector<long> counts = FramesDrawnPerStateLine(Log());
    ASSERT_EQ(counts.size(), 5u) << Log();
    EXPECT_EQ(counts[2], counts[1]) << "frames were drawn while locked:\n" << Log();
    EXPECT_EQ(counts[4], counts[3]) << "frames were drawn under the screen saver:\n" << Log();
    ASSERT_EQ(StopWallpaper(SIGTERM), 0) << Log();
    for (const char* missing : {"no system bus", "no session bus", "logind", "UPower", "no screen saver"}) {
        EXPECT_EQ(Log().find(missing), std::string::npos) << missing << " in\n" << Log();
    }
}

TEST_F(WallpaperXvfbTest, DrawingAsTheScreenSaverItIsNotPausedByTheScreenSaverOrTheLock) {
    if (const std::string why = testing::BusTestsSkipReason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    MockSession mock;
    ASSERT_EQ(mock.Started(), "");

    const Window given = OpenClient(10, 10, 400, 300);
    std::vector<std::string> environment = mock.Environment();
    environment.push_back("XSCREENSAVER_WINDOW=" + Hex(given));
    StartWallpaper({}, environment);
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen-saver 400x300; "));
    // The screen saver starts (it is what shows this window) and locks the session.
    mock.ScreenSaver(true);
    mock.Lock(true);
    // Sent after both on the system bus: once the status shows it, the lock has been taken too.
    mock.OnBattery(true);
    ASSERT_TRUE(WaitForStatus("\"battery\":true"));
    std::string status;
    EXPECT_EQ(RunStatus(status), 0);
    EXPECT_NE(status.find("\"state\":\"drawing\""), std::string::npos) << status;
    EXPECT_EQ(Log().find("stardrift: wallpaper: paused"), std::string::npos) << Log();
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

// The rate drawn under the cap is the frame loop's to prove (FrameLoopTest); here the battery
// rule meets the real session: the cap comes with battery power, follows a BatteryFps saved by
// another stardrift while it runs, and goes with mains power, and the scene's Fps is left alone.
TEST_F(WallpaperXvfbTest, OnBatteryItCapsItsRateAtBatteryFpsAndTheStatusSaysSo) {
    if (const std::string why = testing::BusTestsSkipReason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    testing::PrivateBus systemBus;
    ASSERT_FALSE(systemBus.Address().empty()) << "a private bus did not start";
    const char* upower = "org.freedesktop.UPower";
    testing::MockService power(systemBus.Address(), "--system", upower, {"--template", "upower"});
    ASSERT_TRUE(power.Ready()) << "the mock UPower did not come up";
    testing::BusControl system(systemBus.Address());
    const auto onBattery = [&](bool on) {
        system.UpdateBool(upower, "/org/freedesktop/UPower", upower, "OnBattery", on);
    };

    StartWallpaper({}, {"DBUS_SYSTEM_BUS_ADDRESS=" + systemBus.Address()});
    ASSERT_TRUE(WaitForLog("stardrift: wallpaper: drawing on screen 1280x720; "));
    ASSERT_TRUE(WaitForStatus("\"battery\":false,\"fps\":"));
    std::string status;
    ASSERT_EQ(RunStatus(status), 0);
    EXPECT_NE(status.find("\"fps_cap\":null"), std::string::npos) << "no cap on mains power: " << status;

    onBattery(true);
    EXPECT_TRUE(WaitForStatus("\"battery\":true"));
    EXPECT_TRUE(WaitForStatus("\"fps_cap\":20.0")) << "BatteryFps's default is 20 fps";
    std::string said;
    ASSERT_EQ(RunStardrift({"status"}, said), 0) << said;
    EXPECT_NE(said.find(", on battery (at most 20.0 fps)\n"), std::string::npos) << said;

    const std::string prefs = (dir / "prefs.db").string();
    ASSERT_EQ(RunStardrift({"settings", "set", "BatteryFps", "9", "--prefs", prefs}, said), 0) << said;
    ASSERT_TRUE(WaitForLog("stardrift: settings saved by another stardrift program: BatteryFps"));
    EXPECT_TRUE(WaitForStatus("\"fps_cap\":5.0")) << "a BatteryFps saved elsewhere caps from the next frame";

    onBattery(false);
    EXPECT_TRUE(WaitForStatus("\"battery\":false,\"fps\":"));
    ASSERT_EQ(RunStatus(status), 0);
    EXPECT_NE(status.find("\"fps_cap\":null"), std::string::npos) << "back on mains, no cap: " << status;
    ASSERT_EQ(RunStardrift({"settings", "get", "Fps", "--prefs", prefs}, said), 0) << said;
    EXPECT_EQ(said, "0\n") << "the scene's own frame rate is never changed by the cap";
    EXPECT_EQ(StopWallpaper(SIGTERM), 0) << Log();
}

} // namespace
} // namespace stardrift
