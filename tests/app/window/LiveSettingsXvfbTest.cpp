// A running settings window follows a setting saved by another process: `stardrift window` runs
// its script under Xvfb while `stardrift settings set BackgroundColor ... --prefs SAME` saves a
// colour; the window says what it took, once, and the first shot after that shows the new colour
// while every shot before shows the old. The window is held still (SIGSTOP) while the other
// process saves, so the save lands between two known frames however fast either runs.
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

constexpr int kShots = 10; // one a second, at the stored frame rate of one frame a second
constexpr int kSafetyMs = 60000;

// The window, started with its standard error on a pipe the test reads line by line.
class RunningWindow {
public:
    RunningWindow(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_ = testing::Spawn(args, env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
    }
    ~RunningWindow() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) {
            ::close(err_);
        }
    }

    bool Started() const { return pid_ > 0; }
    // Reads until a line holding text has come, or the window closed its standard error (or
    // wrote nothing for a minute: a safety net for a window that hangs, not a measure).
    bool ReadUntil(const std::string& text) {
        for (;;) {
            if (const auto at = log.find(text);
                at != std::string::npos && log.find('\n', at) != std::string::npos) {
                return true;
            }
            pollfd p{err_, POLLIN, 0};
            if (::poll(&p, 1, kSafetyMs) != 1) {
                return false;
            }
            char buffer[4096];
            const ssize_t got = ::read(err_, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            log.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // Holds the window still until Resume; true once it has stopped.
    bool Stop() {
        int status = 0;
        return ::kill(pid_, SIGSTOP) == 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ &&
               WIFSTOPPED(status);
    }
    void Resume() { ::kill(pid_, SIGCONT); }
    // Asks it to close, as a desktop does at logout.
    void Terminate() { ::kill(pid_, SIGTERM); }
    // Reads the rest of its log and waits for it; its exit status, or -1.
    int Finish() {
        ReadUntil("\x01never\x01");
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string log;

private:
    pid_t pid_ = -1;
    int err_ = -1;
};

// The median green of the shot's middle band, where the background's base colour shows.
int MiddleGreen(const Image& image) {
    std::vector<std::uint8_t> greens;
    for (int y = image.height * 2 / 5; y < image.height * 3 / 5; ++y) {
        for (int x = 0; x < image.width; ++x) {
            greens.push_back(image.Pixel(x, y)[1]);
        }
    }
    std::nth_element(greens.begin(), greens.begin() + greens.size() / 2, greens.end());
    return greens[greens.size() / 2];
}

class LiveSettingsXvfbTest : public XvfbWindowTest {
protected:
    std::vector<std::string> Environment() const {
        std::filesystem::create_directories(dir / "no-programs");
        std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11",
                                        "HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string(),
                                        "PATH=" + (dir / "no-programs").string()};
        for (const char* keep :
             {"STARDRIFT_ASSETS", "LP_NUM_THREADS", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(keep)) {
                env.push_back(std::string(keep) + "=" + value);
            }
        }
        return env;
    }
};

TEST_F(LiveSettingsXvfbTest, AColourSavedByAnotherProcessShowsInTheWindowsNextFrame) {
    std::string out;
    ASSERT_EQ(RunTool({"settings", "set", "Fps", "10", "--prefs", PrefsPath()}, out), 0) << log;
    std::string script = "at 1 shot shot-1.png\n";
    for (int i = 2; i <= kShots; ++i) {
        script += "at " + std::to_string(i) + " shot shot-" + std::to_string(i) + ".png\n";
    }
    script += "at " + std::to_string(kShots) + " quit\n";
    std::ofstream(dir / "script.txt") << script;

    RunningWindow window({STARDRIFT_EXECUTABLE, "window", "--size", "540x1170", "--prefs", PrefsPath(),
                          "--script", (dir / "script.txt").string(), "--out", dir.string()},
                         Environment());
    ASSERT_TRUE(window.Started());
    ASSERT_TRUE(window.ReadUntil("stardrift: wrote " + (dir / "shot-1.png").string())) << window.log;
    ASSERT_TRUE(window.Stop());
    const int set = RunTool({"settings", "set", "BackgroundColor", "0,0.9,0,1", "--prefs", PrefsPath()}, out);
    window.Resume();
    ASSERT_EQ(set, 0) << log;
    ASSERT_EQ(window.Finish(), 0) << window.log;

    const std::string took = "stardrift: settings saved by another stardrift program: BackgroundColor\n";
    const std::size_t tookAt = window.log.find(took);
    ASSERT_NE(tookAt, std::string::npos) << window.log;
    EXPECT_EQ(window.log.find(took, tookAt + 1), std::string::npos) << "said once\n" << window.log;
    int firstAfter = 0;
    for (int i = 1; i <= kShots; ++i) {
        const std::string name = "shot-" + std::to_string(i) + ".png";
        const std::size_t wroteAt = window.log.find("stardrift: wrote " + (dir / name).string());
        ASSERT_NE(wroteAt, std::string::npos) << window.log;
        Result<Image> shot = Shot(name);
        ASSERT_TRUE(shot) << shot.Error();
        SCOPED_TRACE(name);
        if (wroteAt < tookAt) {
            EXPECT_LT(MiddleGreen(*shot), 80) << "before the save: the old colour";
        } else {
            firstAfter = firstAfter == 0 ? i : firstAfter;
            EXPECT_GT(MiddleGreen(*shot), 150) << "from the first frame after the save on: the new colour";
        }
    }
    EXPECT_GT(firstAfter, 1) << "the save landed while the window ran\n" << window.log;
}

// Without a script the window sleeps in SDL's event wait between frames; the save wakes it.
TEST_F(LiveSettingsXvfbTest, AnInteractiveWindowIsWokenBySettingsSavedElsewhere) {
    std::string out;
    ASSERT_EQ(RunTool({"settings", "set", "Fps", "10", "--prefs", PrefsPath()}, out), 0) << log;
    RunningWindow window(
        {STARDRIFT_EXECUTABLE, "window", "--size", "540x1170", "--prefs", PrefsPath(), "--verbose"},
        Environment());
    ASSERT_TRUE(window.Started());
    // The first frame's line: the window follows the store from before it.
    ASSERT_TRUE(window.ReadUntil("CAMERA ||||")) << window.log;

    ASSERT_EQ(RunTool({"settings", "set", "StarsType", "3", "--prefs", PrefsPath()}, out), 0) << log;
    EXPECT_TRUE(window.ReadUntil("stardrift: settings saved by another stardrift program: StarsType"))
        << window.log;
    ASSERT_EQ(RunTool({"settings", "set", "SpeedCamera", "1", "--prefs", PrefsPath()}, out), 0) << log;
    EXPECT_TRUE(window.ReadUntil("stardrift: settings saved by another stardrift program: SpeedCamera"))
        << "woken again after the first\n"
        << window.log;
    window.Terminate();
    EXPECT_EQ(window.Finish(), 0) << window.log;
}

} // namespace
} // namespace stardrift
