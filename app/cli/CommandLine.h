// The command line of the stardrift executable: parses the arguments, opens the preference
// store, assembles the app and runs one command. Kept apart from main() so scenario tests can
// run it with their own output stream and log.
#pragma once

#include "platform/Log.h"

#include <ostream>
#include <string>
#include <vector>

namespace stardrift {

// args[0] is the program name. Returns the exit status: 0 done, 1 a save was not made durable or
// the output could not be written, 2 bad usage, key or value, 3 (status) no wallpaper runs. out
// is synced at the end; when a write to it failed, one line "cannot write standard output:
// <reason>" (errno after the sync, which StandardOutput keeps) and 1 unless the command failed
// otherwise.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, Log& log);

} // namespace stardrift
