// DesktopSession: see DesktopSession.h.
#include "tests/support/DesktopSession.h"
#include "tests/support/ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace stardrift {

namespace {

using testing::ReadAll;
using testing::StartWithOutput;
using testing::StopAndWait;
using testing::WaitForExit;

} // namespace

// Gives each test a desktop of its own: an Xvfb server, a window manager and a temporary directory
// that holds the logs and the preferences. SetUp builds them in that order of need, directory,
// server, connection, then openbox, and skips the test when a program is missing. Helpers go
// through Start and are kept in started_, while the program under test is kept apart in wallpaper,
// so a test can stop it and read its exit status. Tests learn what happened by polling its log,
// its status command and the X properties of the windows.
void DesktopTest::StartServer() {
    const std::string xvfb = OnPath("Xvfb");
    if (xvfb.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): no desktop to put the "
                        "wallpaper on";
    }
    ASSERT_TRUE(display.Start(xvfb, (dir / "xvfb.txt").string(), "1280x720x24"))
        << "Xvfb did not start: " << ReadAll(dir / "xvfb.txt");
}

void DesktopTest::SetUp() {
    const std::string openbox = OnPath("openbox");
    if (openbox.empty()) {
        GTEST_SKIP() << "openbox is not installed (scripts/install-deps installs it): no window manager to "
                        "put the wallpaper under";
    }
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/stardrift-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    StartServer();
    // A skip or a failed ASSERT in StartServer returns only from StartServer, so SetUp has to look
    // for both itself before it uses the display.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    x = XOpenDisplay(display.Name().c_str());
    ASSERT_NE(x, nullptr) << "cannot open " << display.Name();
    windowManager_ = Start({openbox, "--sm-disable"}, "openbox");
    // The window manager sets this property on the root window once it is running; without the
    // wait a test could map windows that nobody manages yet.
    ASSERT_TRUE(WaitUntil([&] { return !RootProperty("_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }))
        << "openbox did not announce itself: " << ReadAll(dir / "openbox.txt");
}

void DesktopTest::TearDown() {
    // SIGKILL ends it even when a test has left it stopped or it no longer answers. After
    // StopWallpaper the pid is -1 and this does nothing.
    StopAndWait(wallpaper, SIGKILL);
    started_.StopAll();
    // GoogleTest runs TearDown even when SetUp skipped or failed, so the connection and the
    // directory may not exist yet.
    if (x) {
        XCloseDisplay(x);
    }
    if (!dir.empty()) {
        std::filesystem::remove_all(dir);
    }
}

pid_t DesktopTest::Start(const std::vector<std::string>& args, const std::string& name) {
    // The helper gets these two variables and nothing from the test's own environment. HOME is the
    // temporary directory, so the user's own settings there are not read.
    const std::vector<std::string> env = {"DISPLAY=" + display.Name(), "HOME=" + dir.string()};
    const pid_t pid = started_.Start(args, env, dir, name);
    EXPECT_GT(pid, 0) << "could not start " << args[0];
    return pid;
}

void DesktopTest::StopWindowManager() {
    ASSERT_GT(windowManager_, 0);
    started_.Stop(windowManager_);
    // A second call then fails the assertion above instead of passing on a pid that has been
    // reaped.
    windowManager_ = -1;
}

bool DesktopTest::StartCompositor() {
    const std::string xcompmgr = OnPath("xcompmgr");
    if (xcompmgr.empty()) {
        ADD_FAILURE() << "xcompmgr is not installed (scripts/install-deps installs it)";
        return false;
    }
    Start({xcompmgr}, "xcompmgr");
    // A compositing manager for screen 0 owns this selection while it runs. False creates the atom
    // if no client has named it yet, so the wait can begin before xcompmgr is up.
    const Atom cm = XInternAtom(x, "_NET_WM_CM_S0", False);
    const bool owned = WaitUntil([&] { return XGetSelectionOwner(x, cm) != None; });
    EXPECT_TRUE(owned) << "xcompmgr did not take _NET_WM_CM_S0: " << ReadAll(dir / "xcompmgr.txt");
    return owned;
}

void DesktopTest::StartWallpaper(const std::vector<std::string>& args, const std::vector<std::string>& more) {
    // --verbose, as the user unit and the set-wallpaper button start it: the tests read the
    // scene's own lines too.
    std::vector<std::string> verbose = {"--verbose"};
    verbose.insert(verbose.end(), args.begin(), args.end());
    wallpaper = StartWallpaperProcess("wallpaper", verbose, more);
    ASSERT_GT(wallpaper, 0);
}

// Starts the program with its own preferences file and with logs named after name: "wallpaper"
// gives wallpaper.txt and wallpaper-out.txt, the files Log, Out and WaitForLog read. The pid is
// not put in started_, so a caller that starts a second process under another name has to stop it
// and wait for it itself.
pid_t DesktopTest::StartWallpaperProcess(const std::string& name, const std::vector<std::string>& args,
                                         const std::vector<std::string>& more) {
    std::vector<std::string> argv = {STARDRIFT_EXECUTABLE, "wallpaper", "--prefs",
                                     (dir / "prefs.db").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {"DISPLAY=" + display.Name(), "HOME=" + dir.string(),
                                    "XDG_RUNTIME_DIR=" + dir.string()};
    for (const std::string& kept : KeptEnvironment()) {
        env.push_back(kept);
    }
    env.insert(env.end(), more.begin(), more.end());
    return StartWithOutput(argv, env, (dir / (name + "-out.txt")).string(), (dir / (name + ".txt")).string());
}

std::string DesktopTest::Log() const {
    return ReadAll(dir / "wallpaper.txt");
}

std::string DesktopTest::Out() const {
    return ReadAll(dir / "wallpaper-out.txt");
}

bool DesktopTest::WaitForLog(const std::string& text, int times) {
    // Passing the pid ends the wait soon after the wallpaper dies, instead of after the full
    // patience. Each start truncates the log, so times counts from the latest start under this
    // name.
    const bool found = testing::WaitForText(dir / "wallpaper.txt", text, times, wallpaper);
    EXPECT_TRUE(found) << "the wallpaper's log never said \"" << text << "\" " << times << " times:\n"
                       << Log();
    return found;
}

int DesktopTest::RunStardrift(const std::vector<std::string>& args, std::string& into) {
    // HOME and the runtime directory are the ones StartWallpaperProcess sets, so a command run
    // here looks in the same places as the running wallpaper.
    std::vector<std::string> env = {"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()};
    for (const std::string& kept : KeptEnvironment()) {
        env.push_back(kept);
    }
    std::vector<std::string> argv = {STARDRIFT_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = WaitForExit(
        StartWithOutput(argv, env, (dir / "command-out.txt").string(), (dir / "command-log.txt").string()));
    // Standard output comes first and the error text after it, whatever order they were written
    // in. The next command overwrites both files.
    into = ReadAll(dir / "command-out.txt") + ReadAll(dir / "command-log.txt");
    return status;
}

int DesktopTest::RunStatus(std::string& into) {
    return RunStardrift({"status", "--json"}, into);
}

bool DesktopTest::WaitForStatus(const std::string& text) {
    std::string said;
    const bool seen = WaitUntil([&] {
        // The exit status is ignored and only the text decides. said keeps the last answer for the
        // failure message.
        RunStatus(said);
        return said.find(text) != std::string::npos;
    });
    EXPECT_TRUE(seen) << "stardrift status never said " << text << "; it says: " << said << "\n" << Log();
    return seen;
}

int DesktopTest::StopWallpaper(int signal) {
    const int status = StopAndWait(wallpaper, signal);
    // The process has been reaped, so TearDown must not signal this number again.
    wallpaper = -1;
    return status;
}

Window DesktopTest::OpenClient(int left, int top, int width, int height) {
    const Window w =
        XCreateSimpleWindow(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, WhitePixel(x, DefaultScreen(x)));
    XSizeHints hints{};
    // Marks position and size as chosen by the user, which window managers honour; without it the
    // window could be placed elsewhere and a test that relies on its rectangle would be wrong.
    hints.flags = USPosition | USSize;
    hints.x = left;
    hints.y = top;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(x, w, &hints);
    XStoreName(x, w, "a test's window");
    XMapWindow(x, w);
    XFlush(x);
    // A window mapped while the window manager is still starting is left unmanaged: mapped again
    // it is asked for once more, until the manager lists it.
    auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    EXPECT_TRUE(WaitUntil([&] {
        const auto list = RootProperty("_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        if (std::find(list.begin(), list.end(), w) != list.end()) {
            return true;
        }
        // At most one new try a second, so that a slow manager has time to list the window before
        // it is unmapped again.
        if (std::chrono::steady_clock::now() > next) {
            XUnmapWindow(x, w);
            XMapWindow(x, w);
            XFlush(x);
            next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
        return false;
    })) << "the window manager never listed the test's window";
    // The window is returned even if it was never listed; the test has then already been marked as
    // failed.
    return w;
}

int DesktopTest::RunTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = args;
    // Spawn takes a path and does no search of its own, so the tool's name is resolved first.
    argv[0] = OnPath(args[0]);
    if (argv[0].empty()) {
        ADD_FAILURE() << args[0] << " is not installed (scripts/install-deps installs it)";
        return -1;
    }
    std::vector<std::string> env = {"DISPLAY=" + display.Name(), "HOME=" + dir.string()};
    return WaitForExit(
        StartWithOutput(argv, env, (dir / "tool-out.txt").string(), (dir / "tool-log.txt").string()));
}

// Reads a property of 32-bit items, at most 65536 of them. The result is empty when the property
// is missing, has another type or format, or holds nothing, so callers can't tell these apart.
std::vector<unsigned long> DesktopTest::Property(Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1 << 16, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands over format 32 items as an array of long, 8 bytes each on 64-bit Linux, so
        // reading them as 32-bit integers would give wrong values.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return items;
}

std::vector<unsigned long> DesktopTest::RootProperty(const char* name, Atom type) {
    return Property(DefaultRootWindow(x), name, type);
}

// Finds the wallpaper's windows by the pid they declare, among those the window manager lists, and
// keeps that list's order from bottom to top. A window without a pid is left out.
std::vector<Window> DesktopTest::WallpaperWindows() {
    std::vector<Window> ours;
    for (unsigned long w : RootProperty("_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        const auto pid = Property(w, "_NET_WM_PID", XA_CARDINAL);
        if (pid.size() == 1 && static_cast<pid_t>(pid[0]) == wallpaper) {
            ours.push_back(w);
        }
    }
    return ours;
}

} // namespace stardrift
