// WallpaperLauncher: the desktop side of the set-wallpaper button. When no desktop wallpaper runs
// it starts one, `PROGRAM wallpaper --verbose [--prefs PATH]`, detached from the settings window: its own
// session, started directly (never through a shell), standard input and output on /dev/null, its
// standard error in wallpaper.log in the runtime folder (begun anew at each start), which keeps the
// scene's own lines too (hence --verbose) for a report of what went wrong. A running wallpaper
// follows saved settings by itself, so then nothing is started. Either way one host line says what happened.
// Scripted and headless runs only say what they would start.
#pragma once

#include "platform/Log.h"
#include "platform/Result.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace stardrift {

class WallpaperLauncher {
public:
    enum class Mode {
        Start,   // starts the wallpaper
        LogOnly, // says what it would start, starts nothing
    };

    // program: what to start (the running program's own file, ExecutablePath(); a test passes a
    // stand-in); a failure is said when a start is asked. prefs: the settings store to pass on,
    // made absolute here (the wallpaper runs from /); empty: none, the wallpaper's default.
    // host: the prefix of the line ("window"). log must outlive this.
    WallpaperLauncher(Mode mode, Result<std::filesystem::path> program, const std::string& prefs,
                      std::string host, Log& log);
    // A started wallpaper that has ended is reaped; one still running is left to run.
    ~WallpaperLauncher();
    WallpaperLauncher(const WallpaperLauncher&) = delete;
    WallpaperLauncher& operator=(const WallpaperLauncher&) = delete;

    // Starts the wallpaper unless one runs: one whose status file names a live stardrift, one
    // that holds the wallpaper's lock (WallpaperLock::HolderNow), or the one this launcher
    // started and that has not ended yet (it may not have written its status yet). Returns the pid started,
    // or -1 when none was (running already, LogOnly, or the start failed; the line says which).
    pid_t StartUnlessRunning();

    // The program and its arguments as started: PROGRAM wallpaper --verbose [--prefs PATH].
    std::vector<std::string> Command() const;

private:
    // The last one started, if it has not ended; reaps it when it has.
    bool StartedOneRuns();
    pid_t Spawn();
    void Line(const std::string& text) const;

    Mode mode_;
    Result<std::filesystem::path> program_;
    std::string prefs_;
    std::string host_;
    Log& log_;
    pid_t started_ = -1;
};

} // namespace stardrift
