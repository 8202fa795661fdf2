// `stardrift headless`: its options, read and checked (HeadlessOptionValues.h for the numbers),
// then a run of the headless host (HeadlessHost.h) with the GL renderers. Also the run the
// program makes when given no command and no window can open: the wallpaper for a few seconds at
// the stored settings, its last frame kept in the cache folder. The host itself lives in hosts/.
#pragma once

#include "app/cli/CommandOptions.h"
#include "platform/Log.h"

#include <ostream>
#include <string>
#include <string_view>

namespace stardrift {

// Adds `headless` and its options to cli; run is set when the parse chooses it. A refused option
// value is one line "headless: --OPTION ..." and kBadUsage. out and log, like run, must outlive
// the parse and the run.
void AddHeadlessCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run);

// Three simulated seconds at 1080x2340 with the store at prefsPath (empty: the default), the
// last frame written as last-frame.png in $XDG_CACHE_HOME/stardrift; when done, one host line
// instead of the shot's own: "WHY: drew three seconds of the wallpaper headless, its last frame
// in PATH; run `stardrift window` on a desktop to see it move". why says why no window shows it
// ("no display"). RunHeadless's exit status.
int RunLastFrameHeadless(const std::string& prefsPath, std::string_view why, std::ostream& out, Log& log);

} // namespace stardrift
