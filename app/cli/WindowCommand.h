// `stardrift window` and `stardrift preview`: one set of options for the settings window and the
// same window as the wallpaper preview, checked against each other after the parse, then a run
// of the window host (WindowHost.h), which owns the window itself.
#pragma once

#include "app/cli/CommandOptions.h"
#include "platform/Log.h"

#include <ostream>

namespace stardrift {

// Adds `window` and `preview` to cli; run is set when the parse chooses either. --stats and
// --start need --script beside them, else one line "window: ..." and kBadUsage. `window
// --list-names` opens no window: it prints what `headless --list-names --activity` prints at the
// size the window would open at (--size, else fitted to the display), or, with neither a display
// nor --size, one line and 1. out and log must outlive the run.
void AddWindowCommands(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run);

} // namespace stardrift
