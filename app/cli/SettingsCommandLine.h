// `stardrift settings` on the command line: the list, get, set and reset subcommands' options,
// and the outside world one of them runs on (the SQLite store, the system clock and random
// source, the star sets counted), on the command line's quiet log. What each does to the settings is
// SettingsCommands.h's; this file only parses and assembles.
#pragma once

#include "app/cli/CommandOptions.h"
#include "platform/Log.h"

#include <ostream>

namespace stardrift {

// Adds `settings` and its subcommands to cli; run is set when the parse chooses one of them.
// out and log must outlive the run.
void AddSettingsCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run);

} // namespace stardrift
