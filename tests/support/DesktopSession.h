// DesktopSession: what a test of the desktop wallpaper needs around it — a virtual X server with
// a window manager (openbox) on it, a compositor when the test asks (xcompmgr), windows of the
// test's own to lay over the wallpaper, the wallpaper itself running in the background, and an
// Xlib connection to look at the result as a desktop program would. Every process it starts is
// stopped by its own id when the test ends.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbWindow.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace stardrift {

class DesktopTest : public ::testing::Test {
protected:
    // Skips, saying why, without Xvfb or openbox; otherwise a 1280x720 display managed by
    // openbox, ready once the window manager has announced itself on the root.
    void SetUp() override;
    void TearDown() override;
    // Starts the X server SetUp uses, into display: Xvfb by default; a test may start another.
    // Skips (GTEST_SKIP) where the server is not installed, fails where it does not start.
    virtual void StartServer();

    // Ends openbox, so a request to the wallpaper's windows reaches them as another client sent
    // it, with no window manager to refuse it.
    void StopWindowManager();

    // Starts xcompmgr and waits until it owns the screen's compositor selection. False after a
    // skip-worthy failure message when it is not installed or did not start.
    bool StartCompositor();

    // Starts `stardrift wallpaper --verbose --prefs prefs.db ARGS` on the display, as the user unit
    // starts it; its standard error goes
    // to the log Log() reads, its standard output to Out(). env: more NAME=VALUE for it.
    void StartWallpaper(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {});
    // Starts another `stardrift wallpaper --prefs prefs.db ARGS` on the same display, store and
    // runtime folder: its standard output goes to dir/NAME-out.txt, its error to dir/NAME.txt.
    // Its pid, or -1 when it could not be started; the caller stops it.
    pid_t StartWallpaperProcess(const std::string& name, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {});
    // Waits until the wallpaper's log holds text, times times over (at most 60 s: a loaded
    // machine is slow, never judged by time); false, with the log in the failure, when it never
    // came or the process ended first.
    bool WaitForLog(const std::string& text, int times = 1);
    // Waits until `stardrift status --json` (the wallpaper's runtime folder) prints text; false,
    // with what it printed in the failure, when it never did.
    bool WaitForStatus(const std::string& text);
    // Runs `stardrift status --json` once: its exit status, its output in into.
    int RunStatus(std::string& into);
    // Runs `stardrift ARGS` to its end beside the wallpaper (the same runtime folder and HOME):
    // its exit status, its standard output and error in into.
    int RunStardrift(const std::vector<std::string>& args, std::string& into);
    // Sends signal to the wallpaper and returns its exit status once it ends.
    int StopWallpaper(int signal);
    std::string Log() const;
    std::string Out() const;

    // A plain window of the test's own at rect, mapped, returned once the window manager lists
    // it (so a stacking change made by it has happened).
    Window OpenClient(int x, int y, int width, int height);
    // Runs a program (wmctrl, xprop) on the display to its end; its exit status.
    int RunTool(const std::vector<std::string>& args);

    // Root window properties as 32-bit lists (empty when unset).
    std::vector<unsigned long> RootProperty(const char* name, Atom type);
    // The wallpaper's own windows: listed clients whose _NET_WM_PID is the wallpaper's.
    std::vector<Window> WallpaperWindows();
    std::vector<unsigned long> Property(Window window, const char* name, Atom type);

    VirtualDisplay display;
    Display* x = nullptr;
    std::filesystem::path dir;
    pid_t wallpaper = -1;

private:
    pid_t Start(const std::vector<std::string>& args, const std::string& name);
    bool WaitUntil(const std::function<bool()>& done) { return testing::WaitUntil(done); }
    testing::StartedProcesses started_; // stopped in reverse at the end
    pid_t windowManager_ = -1;
};

} // namespace stardrift
