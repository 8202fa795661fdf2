// `stardrift status`: its option and its run, what the running desktop wallpaper's status file
// says, for a person or, with --json, for a script. Only reads; the wallpaper itself keeps the
// file (WallpaperStatus.h).
#pragma once

#include "app/cli/CommandOptions.h"
#include "app/hosts/WallpaperStatus.h"
#include "platform/Log.h"

#include <ostream>
#include <string>

namespace stardrift {

// The exit status when no wallpaper runs, as far as the status file tells: none, its process
// has ended, or it is damaged. The same code as an init script's "not running".
inline constexpr int kWallpaperNotRunning = 3;

// The human form: "stardrift wallpaper PID: drawing, 30.0 fps, 1.2 ms CPU per frame, N frames
// drawn" (or "paused (covered), N frames drawn"), ", on battery" when so, " (at most 20.0 fps)"
// while the host caps the rate, then one line per
// surface: "  HDMI-1 1920x1080", " (covered)" after it while windows hide it. Each line ends in a
// line break.
std::string DescribeWallpaperStatus(const WallpaperStatus& status);

// Prints the running wallpaper's status on out (the JSON object with json) and returns 0; when
// none runs, one line on the log saying so (and why: the runtime folder missing or open to
// others, the file damaged, its process ended or another program's) and nothing on out, with
// json too, and returns kWallpaperNotRunning.
int RunStatusCommand(bool json, std::ostream& out, Log& log);

// Adds `status` and its --json to cli; run is set when the parse chooses it, and runs
// RunStatusCommand. out and log must outlive the run.
void AddStatusCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run);

} // namespace stardrift
