// SwaySession: see SwaySession.h.
#include "tests/support/SwaySession.h"

#include "backends/headless/Png.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbWindow.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace stardrift {

namespace {

using testing::ReadAll;
using testing::StartWithOutput;
using testing::StopAndWait;
using testing::WaitForExit;

// Puts a headless sway, the wallpaper and small client tools together in one temporary folder.
// SetUp chooses the user, starts sway and polls the folder until both of its sockets are found;
// those names then feed SessionEnvironment, so programs started afterwards reach this sway, while
// AsSessionUser gives them the same user as sway. Tools write their output to files in the folder,
// and the helpers read those back and search them for text. The wallpaper's pid is kept apart from
// started_, so TearDown stops it separately, before sway, and removes the folder last.
constexpr uid_t kNobody = 65534;

} // namespace

// An empty setpriv_ means the test is not root, and args pass through unchanged; SetUp fills it
// only for root. setpriv replaces itself with the program, so the pid a caller gets is the
// program's own and signals reach it directly.
std::vector<std::string> SwayTest::AsSessionUser(std::vector<std::string> args) const {
    if (setpriv_.empty()) {
        return args;
    }
    // Changing uid and gid alone would leave root's supplementary groups in place, so they are
    // cleared too.
    std::vector<std::string> wrapped = {
        setpriv_, "--reuid", std::to_string(kNobody), "--regid", std::to_string(kNobody), "--clear-groups"};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    return wrapped;
}

// Asks by running test as the session's user, since the same question asked as root would pass
// whatever the modes say. A missing test program counts as no access.
bool SwayTest::ReadableAsSessionUser() const {
    const std::string test = OnPath("test");
    return !test.empty() && testing::RunToEnd(AsSessionUser({test, "-x", STARDRIFT_EXECUTABLE, "-a", "-r",
                                                             STARDRIFT_ASSETS_DIR}),
                                              {}, "/dev/null", "/dev/null") == 0;
}

// Meaningful only once SetUp has found the sockets. WAYLAND_DISPLAY is a bare name that clients
// look up inside XDG_RUNTIME_DIR, while SWAYSOCK is a full path.
std::vector<std::string> SwayTest::SessionEnvironment() const {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string(),
                                    "WAYLAND_DISPLAY=" + waylandDisplay, "SWAYSOCK=" + swaySocket_};
    for (const std::string& kept : KeptEnvironment()) {
        env.push_back(kept);
    }
    return env;
}

void SwayTest::SetUp() {
    const std::string sway = OnPath("sway");
    swaymsg_ = OnPath("swaymsg");
    grim_ = OnPath("grim");
    if (sway.empty() || swaymsg_.empty() || grim_.empty()) {
        GTEST_SKIP() << "sway, swaymsg or grim is not installed (scripts/install-deps installs them): no "
                        "Wayland compositor to put the wallpaper on";
    }
    if (geteuid() == 0) {
        setpriv_ = OnPath("setpriv");
        if (setpriv_.empty()) {
            GTEST_SKIP() << "running as root without setpriv: sway refuses root, and there is no way to "
                            "run it as another user";
        }
    }
    // Has to follow the setpriv lookup, because the check itself runs through AsSessionUser.
    if (!setpriv_.empty() && !ReadableAsSessionUser()) {
        GTEST_SKIP() << "uid " << kNobody << " cannot run " << STARDRIFT_EXECUTABLE << " or read "
                     << STARDRIFT_ASSETS_DIR
                     << " (a folder on the way is closed to others), and sway refuses to run as root";
    }
    // mkdtemp writes the chosen name over the X's, so it needs a writable array, not a string
    // literal.
    char pattern[] = "/tmp/stardrift-sway-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    if (!setpriv_.empty()) {
        // The folder was made by root; without this the session's user could not create its
        // sockets in it.
        ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
    // The temporary stream closes at the end of the statement, so the file is complete before sway
    // reads it. The right output starts at x = 640, where the left one ends, and covers 640 to
    // 1119.
    std::ofstream(dir / "sway.conf") << "xwayland disable\n"
                                     << "output HEADLESS-1 mode " << kLeftWidth << "x" << kLeftHeight
                                     << " position 0 0\n"
                                     << "output HEADLESS-2 mode " << kRightWidth << "x" << kRightHeight
                                     << " position " << kLeftWidth << " 0\n";
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string(),
                                    "WLR_BACKENDS=headless",           "WLR_RENDERER=pixman",
                                    "WLR_LIBINPUT_NO_DEVICES=1",       "WLR_HEADLESS_OUTPUTS=2"};
    // Must stay the first process given to started_: SwayPid() returns the first one.
    Start(AsSessionUser({sway, "-c", (dir / "sway.conf").string()}), "sway", env);
    // Ready once both sockets exist and sway reports both outputs at their modes.
    const bool ready = WaitUntil([&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // A lock file lies beside the display socket: wayland-1 is taken, wayland-1.lock is
            // not.
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) {
                waylandDisplay = name;
            } else if (name.rfind("sway-ipc.", 0) == 0) {
                swaySocket_ = entry.path().string();
            }
        }
        // Until both names are known swaymsg would be given an empty socket path, so the query
        // waits for a later round.
        if (waylandDisplay.empty() || swaySocket_.empty()) {
            return false;
        }
        std::string outputs;
        // The key belongs to the search text, because 480 is also the left output's height and 640
        // the right one's.
        return SwayMsg({"-t", "get_outputs", "-r"}, outputs) == 0 &&
               outputs.find("\"width\": " + std::to_string(kLeftWidth)) != std::string::npos &&
               outputs.find("\"width\": " + std::to_string(kRightWidth)) != std::string::npos;
    });
    ASSERT_TRUE(ready) << "sway did not start with both outputs: " << ReadAll(dir / "sway.txt");
}

void SwayTest::TearDown() {
    // SIGKILL ends the wallpaper even if it is stopped or ignores gentler signals.
    StopAndWait(wallpaper, SIGKILL);
    started_.StopAll(); // sway included, continued first if a test stopped it
    if (!dir.empty()) {
        std::filesystem::remove_all(dir);
    }
}

pid_t SwayTest::Start(const std::vector<std::string>& args, const std::string& name,
                      const std::vector<std::string>& env) {
    const pid_t pid = started_.Start(args, env, dir, name);
    EXPECT_GT(pid, 0) << "could not start " << args[0];
    return pid;
}

// Waits for swaymsg to exit before reading, so into holds its whole output, standard output first
// and then errors. The file names are fixed, so calls must not overlap.
int SwayTest::SwayMsg(const std::vector<std::string>& args, std::string& into) {
    std::vector<std::string> argv = {swaymsg_, "-s", swaySocket_};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status =
        WaitForExit(StartWithOutput(AsSessionUser(argv), SessionEnvironment(),
                                    (dir / "swaymsg-out.txt").string(), (dir / "swaymsg.txt").string()));
    into = ReadAll(dir / "swaymsg-out.txt") + ReadAll(dir / "swaymsg.txt");
    return status;
}

// Run one wallpaper at a time: a second call would overwrite the pid that WaitForLog watches and
// TearDown stops.
void SwayTest::StartWallpaper() {
    const std::vector<std::string> argv = {STARDRIFT_EXECUTABLE, "wallpaper", "--prefs",
                                           (dir / "prefs.db").string()};
    wallpaper = StartWithOutput(AsSessionUser(argv), SessionEnvironment(),
                                (dir / "wallpaper-out.txt").string(), (dir / "wallpaper.txt").string());
    ASSERT_GT(wallpaper, 0);
}

std::string SwayTest::Log() const {
    return ReadAll(dir / "wallpaper.txt");
}

bool SwayTest::WaitForLog(const std::string& text, int times) {
    const bool found = testing::WaitForText(dir / "wallpaper.txt", text, times, wallpaper);
    EXPECT_TRUE(found) << "the wallpaper's log never said \"" << text << "\" " << times << " times:\n"
                       << Log() << "\nsway:\n"
                       << ReadAll(dir / "sway.txt");
    return found;
}

std::string SwayTest::StatusJson() {
    // As the session's user, whose runtime folder it is: another user's is refused.
    const std::vector<std::string> argv = AsSessionUser({STARDRIFT_EXECUTABLE, "status", "--json"});
    WaitForExit(StartWithOutput(argv, SessionEnvironment(), (dir / "status-out.txt").string(),
                                (dir / "status.txt").string()));
    return ReadAll(dir / "status-out.txt") + ReadAll(dir / "status.txt");
}

// Each round runs a new status process, and said keeps the latest answer for the failure message.
bool SwayTest::WaitForStatus(const std::string& text) {
    std::string said;
    const bool seen = WaitUntil([&] {
        said = StatusJson();
        return said.find(text) != std::string::npos;
    });
    EXPECT_TRUE(seen) << "stardrift status never said " << text << "; it says: " << said << "\n" << Log();
    return seen;
}

int SwayTest::StopWallpaper(int signal) {
    const int status = StopAndWait(wallpaper, signal);
    // The process has been reaped and its number may be reused, so TearDown must not find it here.
    wallpaper = -1;
    return status;
}

// Give each window its own appId: with one already listed the wait would end at once on the older
// window, and both would share a log file name. The pid is in started_, so the caller need not
// stop it, and it is returned even when the wait fails.
pid_t SwayTest::OpenWindow(const std::string& appId) {
    const std::string foot = OnPath("foot");
    if (foot.empty()) {
        ADD_FAILURE() << "foot is not installed (scripts/install-deps installs it): no window to lay over";
        return -1;
    }
    // sleep, not a shell: the session's user may have none to log in with.
    const pid_t pid = Start(AsSessionUser({foot, "--app-id=" + appId, "sleep", "600"}), "foot-" + appId,
                            SessionEnvironment());
    std::string tree;
    EXPECT_TRUE(WaitUntil([&] {
        return SwayMsg({"-t", "get_tree"}, tree) == 0 &&
               tree.find("\"app_id\": \"" + appId + "\"") != std::string::npos;
    })) << "sway never listed the window "
        << appId << ": " << ReadAll(dir / ("foot-" + appId + ".txt"));
    return pid;
}

Image SwayTest::Screenshot(const std::string& output) {
    const std::filesystem::path png = dir / (output + ".png");
    // Removes an earlier picture of this output, so that the one read below can only come from
    // this run of grim.
    std::filesystem::remove(png);
    const int status =
        WaitForExit(StartWithOutput(AsSessionUser({grim_, "-o", output, png.string()}), SessionEnvironment(),
                                    (dir / "grim-out.txt").string(), (dir / "grim.txt").string()));
    if (status != 0) {
        ADD_FAILURE() << "grim -o " << output << " failed: " << ReadAll(dir / "grim.txt");
        return {};
    }
    Result<Image> image = ReadPng(png.string());
    if (!image) {
        ADD_FAILURE() << image.Error();
        return {};
    }
    return std::move(*image);
}

} // namespace stardrift

namespace stardrift {

// An empty picture ends the wait, as Screenshot has already recorded the failure and another try
// would only repeat it; shows is therefore not called with one. Running out of time records no
// failure: the last picture comes back and the caller has to judge it.
Image SwayTest::ScreenshotWhen(const std::string& output, const std::function<bool(const Image&)>& shows) {
    Image shot;
    WaitUntil([&] {
        shot = Screenshot(output);
        return shot.width == 0 || shows(shot);
    });
    return shot;
}

} // namespace stardrift
