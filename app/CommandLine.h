// The command line of the stardrift executable: parses the arguments, opens the preference
// store, assembles the app and runs one command. Kept apart from main() so scenario tests can
// run it with their own output stream and log.
#pragma once

#include "platform/Log.h"

#include <ostream>
#include <string>
#include <vector>

namespace stardrift {

// args[0] is the program name. Returns the exit status: 0 done, 1 a save was not made durable,
// 2 bad usage, key or value, 3 (status) no wallpaper runs.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, Log& log);

} // namespace stardrift
