// WallpaperStatus: what a running desktop wallpaper tells `stardrift status` and the settings
// window: its process, whether it draws or why it pauses, its rate and the surfaces it covers.
// The wallpaper keeps it in one JSON file in the user's runtime folder, replaced whole by
// write-and-rename, so a reader sees the old state or the new one, never half of either.
// Not for the frame path: writing and reading allocate. Write on a change of state.
#pragma once

#include "app/hosts/FrameMinuteStats.h"
#include "backends/os/StardriftProcess.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

enum class WallpaperState { Drawing, Paused };

// Why a wallpaper pauses; None exactly while it draws.
enum class PauseReason { None, Covered, Locked, ScreenOff, ScreenSaver, Asleep };

// "drawing" or "paused", as the file and `stardrift status` write them.
std::string_view WallpaperStateName(WallpaperState state);
// "covered", "locked", "screen-off", "screen-saver", "asleep"; "none" for None (which the file
// writes as null).
std::string_view PauseReasonName(PauseReason reason);

// One window the wallpaper draws on: the monitor's output name (e.g. "HDMI-1"), its size, and
// whether it is covered (not drawn: under windows, or its output off) while others may draw.
struct WallpaperSurface {
    std::string output;
    int width = 0;
    int height = 0;
    bool covered = false;

    bool operator==(const WallpaperSurface&) const = default;
};

struct WallpaperStatus {
    int pid = 0;
    WallpaperState state = WallpaperState::Drawing;
    PauseReason reason = PauseReason::None;
    bool battery = false; // the machine runs on battery
    double fps = 0.0;     // drawn, over the last minute (FrameMinuteStats); 0 while paused
    double cpuMsPerFrame = 0.0;
    std::vector<WallpaperSurface> surfaces;
    std::uint64_t framesDrawn = 0;
    // The most frames a second the host lets it draw now (the battery rule); none: the scene's own
    // rate. A cap above the scene's rate holds nothing back. Last, so the fields above keep their
    // places in a braced status.
    std::optional<double> fpsCap;

    bool operator==(const WallpaperStatus&) const = default;
};

// The folder the running wallpaper keeps its files in: $XDG_RUNTIME_DIR/stardrift. Without an
// absolute $XDG_RUNTIME_DIR, /run/user/UID/stardrift when that runtime folder exists, belongs to
// this user and only this user may enter it (what systemd-logind makes for every session, and
// what $XDG_RUNTIME_DIR names there anyway: a shell started by su or cron often lacks the
// variable but still expects to find its own wallpaper). Otherwise why not, in one line. The
// folder itself may not exist yet.
Result<std::filesystem::path> WallpaperRuntimeDir();
// Ok when the runtime folder exists and is this user's own and private (0700), and so is ours in
// it where there is one; else one line saying which folder is missing or open to others.
Status CheckWallpaperRuntimeDir();
// Our folder in the runtime folder, made (mode 0700) when it is missing; or why it cannot be:
// both it and the runtime folder must be this user's own and private, or nothing is written there.
Result<std::filesystem::path> MakeWallpaperRuntimeDir();
// <runtime folder>/status.json.
Result<std::filesystem::path> WallpaperStatusPath();

// The status as one JSON object: pid, state, reason (null while drawing), battery, fps, fps_cap
// (null without a cap), cpu_ms_per_frame, surfaces [{output, width, height, covered}],
// frames_drawn. A file from a wallpaper before the cap or the surfaces' covered reads as no cap
// and nothing covered.
std::string WallpaperStatusJson(const WallpaperStatus& status);
// The status from such a text; a text that is not one says what was expected and what was found.
Result<WallpaperStatus> ParseWallpaperStatus(std::string_view text);

// Replaces the status file with this status: a temporary file beside it, then a rename. Makes
// the runtime folder (mode 0700) when it is missing; refuses, saying why, where it or the
// runtime folder is not this user's own and private.
Status WriteWallpaperStatus(const WallpaperStatus& status);
// The status file's status. Fails when there is none (WallpaperStatusMissing() then says so),
// when the folders fail CheckWallpaperRuntimeDir, or it is damaged (a number too large among
// it too): the line names the file and what is wrong with it.
Result<WallpaperStatus> ReadWallpaperStatus();
// True when no status file exists, so a failed read means "none" rather than "damaged".
bool WallpaperStatusMissing();
// Removes the status file if this process wrote it (its pid is ours): for the wallpaper's exit,
// so a second wallpaper that replaced the file keeps it. Quietly does nothing otherwise.
void RemoveWallpaperStatus();

// Whether the status's pid is a live stardrift: ProcessIsStardrift (backends/os/StardriftProcess.h).
// True when the status file can be read and its process is a live stardrift.
bool WallpaperRunning();

} // namespace stardrift
