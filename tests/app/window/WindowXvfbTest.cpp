// The settings window as a user starts it, under Xvfb: `stardrift window` with a script opens
// the window as the settings activity, draws the stars, writes its shot from the window's own
// frame and closes at quit; the set-wallpaper button turns it into the preview. Judged by the exit
// status, the log and statistics of the shot (never exact pixels).
#include "platform/headless/Png.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace stardrift {
namespace {

// The program named, found on PATH; empty when it is not there.
std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

// A virtual X server on a free display, stopped when this goes. Xvfb chooses the display itself
// (-displayfd without a number: it tries each until it can listen, so two runs at once never
// pick the same) and writes the number to a pipe once it accepts clients, so the test waits for
// readiness, not a time.
class VirtualDisplay {
public:
    // Xvfb's own lines go to logPath.
    bool Start(const std::string& xvfb, const std::string& logPath) {
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // The test's own environment: Xvfb runs xkbcomp from PATH for its keyboard.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            env.emplace_back(*e);
        }
        pid_ = Spawn(
            {xvfb, "-screen", "0", "1440x3120x24", "-nolisten", "tcp", "-displayfd", std::to_string(fds[1])},
            env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string written;
        char buffer[16];
        for (ssize_t got = 0; pid_ > 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
            written.append(buffer, static_cast<std::size_t>(got));
            if (written.find('\n') != std::string::npos) {
                break;
            }
        }
        close(fds[0]);
        // Ready: the display's number and a line break, and nothing else.
        if (written.size() < 2 || written.back() != '\n' ||
            written.find_first_not_of("0123456789") != written.size() - 1) {
            Stop();
            return false;
        }
        display_ = ":" + written.substr(0, written.size() - 1);
        return true;
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& Name() const { return display_; }

private:
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    pid_t pid_ = -1;
    std::string display_;
};

class WindowXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xvfb = OnPath("Xvfb");
        if (xvfb.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): no X server to open "
                            "the window on";
        }
        char pattern[] = "/tmp/stardrift-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_TRUE(display.Start(xvfb, (dir / "xvfb.txt").string()))
            << "Xvfb did not start: " << std::ifstream(dir / "xvfb.txt").rdbuf();
    }
    void TearDown() override {
        if (!dir.empty()) {
            std::filesystem::remove_all(dir);
        }
    }

    // Runs the window with script; returns its exit status, its standard error in log.
    int RunWindow(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = (dir / "log.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // SDL_VIDEODRIVER: X11 only, so a display that cannot be reached says why rather than
        // falling back to another driver.
        std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11",
                                        "HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()};
        for (const char* keep : {"PATH", "STARDRIFT_ASSETS", "LP_NUM_THREADS", "ASAN_OPTIONS", "LSAN_OPTIONS",
                                 "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(keep)) {
                env.push_back(std::string(keep) + "=" + value);
            }
        }
        const pid_t pid = Spawn({STARDRIFT_EXECUTABLE, "window", "--size", "540x1170", "--script",
                                 (dir / "script.txt").string(), "--out", dir.string(), "--prefs",
                                 (dir / "prefs.db").string()},
                                env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        log = text.str();
        if (status != 0) { // what the X server said may be why
            std::ifstream xvfb(dir / "xvfb.txt");
            std::stringstream x;
            x << xvfb.rdbuf();
            log += "Xvfb " + display.Name() + ":\n" + x.str();
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The share of the shot's pixels much brighter than the background: stars.
    double BrightShare(const std::string& name) {
        Result<Image> image = ReadPng((dir / name).string());
        if (!image) {
            ADD_FAILURE() << image.Error();
            return 0.0;
        }
        EXPECT_EQ(image->width, 540);
        EXPECT_EQ(image->height, 1170);
        std::size_t bright = 0;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const std::uint8_t* p = image->Pixel(x, y);
                bright += (p[0] + p[1] + p[2]) > 600 ? 1 : 0;
            }
        }
        return static_cast<double>(bright) / (static_cast<double>(image->width) * image->height);
    }

    VirtualDisplay display;
    std::filesystem::path dir;
    std::string log;
};

TEST_F(WindowXvfbTest, OpensAsTheSettingsActivityShowsTheStarsAndClosesAtQuit) {
    ASSERT_EQ(RunWindow("at 2 shot window.png\nat 2.5 quit\n"), 0) << log;
    EXPECT_NE(log.find("-----ACTIVITY:True"), std::string::npos) << log;
    EXPECT_NE(log.find("stardrift: window: rendering with "), std::string::npos) << log;
    EXPECT_NE(log.find("stardrift: wrote " + (dir / "window.png").string()), std::string::npos) << log;
    EXPECT_GT(BrightShare("window.png"), 0.0) << "a star set covers some pixels";
}

TEST_F(WindowXvfbTest, TheSetWallpaperButtonTurnsTheWindowIntoThePreview) {
    ASSERT_EQ(RunWindow("at 0.1 click openSettingsButton\nat 0.2 click setWallpaperButton\n"
                        "at 1 shot preview.png\nat 1.5 quit\n"),
              0)
        << log;
    const std::size_t activity = log.find("-----ACTIVITY:True");
    const std::size_t preview = log.find("-----PREVIEW:True");
    ASSERT_NE(activity, std::string::npos) << log;
    ASSERT_NE(preview, std::string::npos) << log;
    EXPECT_LT(activity, preview);
    EXPECT_GT(BrightShare("preview.png"), 0.0) << "the preview shows the scene";
}

TEST_F(WindowXvfbTest, ABadScriptLineStopsTheWindowBeforeItDrawsWithTheLineNamed) {
    EXPECT_EQ(RunWindow("at 0 click noSuchButton\n"), 2);
    EXPECT_NE(log.find("script line 1: "), std::string::npos) << log;
    EXPECT_NE(log.find("noSuchButton"), std::string::npos) << log;
}

} // namespace
} // namespace stardrift
