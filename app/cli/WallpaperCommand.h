// `stardrift wallpaper`: where the desktop wallpaper draws (the desktop, a window by id, the
// screen saver's window, the root window) or, with --autostart, whether it starts at login; the
// options checked against each other, then a run of the desktop host (DesktopWallpaper.h) or
// the autostart entry's change (Autostart.h). The hosts own the drawing and the entry.
#pragma once

#include "app/cli/CommandOptions.h"
#include "platform/Log.h"

#include <ostream>

namespace stardrift {

// Adds `wallpaper` to cli; run is set when the parse chooses it. Options that contradict each
// other, or a bad window id, are one line "wallpaper: ..." and kBadUsage. out and log must
// outlive the run.
void AddWallpaperCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run);

} // namespace stardrift
