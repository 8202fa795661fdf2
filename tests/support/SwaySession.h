// SwaySession: what a test of the desktop wallpaper on Wayland needs around it — sway on its
// headless backend with two outputs of known sizes (HEADLESS-1 640x480, HEADLESS-2 480x640 beside
// it), in a runtime folder of the test's own, the wallpaper running on it, windows (foot) to lay
// over it, swaymsg to move them and grim to take each output's picture. sway refuses to run as
// root, so when the test runs as root every program on the session runs as nobody (uid 65534,
// through setpriv) and the folder is that user's, mode 0700. Every process it starts is stopped
// by its own id when the test ends. Skipped where that user cannot reach the build.
#pragma once

#include "backends/headless/Image.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace stardrift {

class SwayTest : public ::testing::Test {
protected:
    static constexpr int kLeftWidth = 640, kLeftHeight = 480, kRightWidth = 480, kRightHeight = 640;

    // Skips, saying why, without sway, swaymsg or grim (or setpriv, as root); otherwise sway
    // runs with both outputs at their sizes.
    void SetUp() override;
    void TearDown() override;

    // Starts `stardrift wallpaper --prefs prefs.db` on the session; standard error to Log().
    void StartWallpaper();
    // Waits until the wallpaper's log holds text, times times over (at most 60 s: a loaded
    // machine is slow, never judged by time); false, with the log in the failure, when it never
    // came or the process ended first.
    bool WaitForLog(const std::string& text, int times = 1);
    // Waits until `stardrift status --json` prints text; false, with what it printed, if never.
    bool WaitForStatus(const std::string& text);
    // What `stardrift status --json` prints once (standard output and error).
    std::string StatusJson();
    std::string Log() const;
    // Sends signal to the wallpaper and returns its exit status once it ends.
    int StopWallpaper(int signal);

    // sway's own process, for a test that stops and continues it.
    pid_t SwayPid() const { return started_.First(); }

    // A foot window running sleep, on the focused output, once sway lists it; its pid.
    pid_t OpenWindow(const std::string& appId);
    // Runs `swaymsg ARGS` to its end; its exit status, its output in into.
    int SwayMsg(const std::vector<std::string>& args, std::string& into);
    // grim's picture of output; ADD_FAILUREs and returns an empty image when it fails.
    Image Screenshot(const std::string& output);
    // Takes output's picture until shows(picture) holds (at most 60 s, as WaitForLog); the last.
    Image ScreenshotWhen(const std::string& output, const std::function<bool(const Image&)>& shows);

    bool WaitUntil(const std::function<bool()>& done) { return testing::WaitUntil(done); }

    std::filesystem::path dir;
    std::string waylandDisplay; // the socket's name in dir
    pid_t wallpaper = -1;

private:
    // args as the session's user: through setpriv when this runs as root.
    std::vector<std::string> AsSessionUser(std::vector<std::string> args) const;
    std::vector<std::string> SessionEnvironment() const;
    // Whether the session's user can run the program and read its assets.
    bool ReadableAsSessionUser() const;
    // Starts args with exactly env, output to dir/name.txt; stopped at the end.
    pid_t Start(const std::vector<std::string>& args, const std::string& name,
                const std::vector<std::string>& env);
    std::string setpriv_;
    std::string swaymsg_;
    std::string grim_;
    std::string swaySocket_;
    testing::StartedProcesses started_; // stopped in reverse at the end
};

} // namespace stardrift
