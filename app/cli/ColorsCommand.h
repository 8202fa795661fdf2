// `stardrift colors`: the options of the colour demo's window, then a run of its host
// (ColorsWindow.h), which owns the window and the panels.
#pragma once

#include "app/cli/CommandOptions.h"
#include "platform/Log.h"

#include <ostream>

namespace stardrift {

// Adds `colors` to cli; run is set when the parse chooses it. A bad --size is one line
// "colors: --size ..." and kBadUsage. out and log must outlive the run.
void AddColorsCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run);

} // namespace stardrift
