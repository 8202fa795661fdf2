// What every subcommand's parser shares: the shape of a chosen command's run, the program-wide
// --prefs option, the WxH sizes of --size, and the parse itself with its refusal lines. Each
// subcommand's own options and checks live in its own file (HeadlessCommand.h, WindowCommand.h,
// ...); this file knows none of them. Refusals are one host line each, and the exit status of bad
// usage is kBadUsage.
#pragma once

#include "engine/Context.h"
#include "platform/Log.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace stardrift {

// The exit status of an option, argument or value the command line refuses.
inline constexpr int kBadUsage = 2;

// A subcommand's run, set by its parser's callback when the parse chooses it: given the --prefs
// path (empty: the default store), returns the exit status. Empty while not chosen. Called while
// the CLI::App it was parsed by lives: it reads that parse's options.
using CommandRun = std::function<int(const std::string& prefsPath)>;

// The program-wide --prefs option; path holds its text after the parse.
struct PrefsOption {
    std::string path;
    const CLI::Option* option = nullptr;
};

// Adds --prefs to cli, its text landing in prefs.path; prefs must outlive the parse.
void AddPrefsOption(CLI::App& cli, PrefsOption& prefs);

// Adds --verbose to command, setting verbose when given. Every command takes it, and so does the
// program itself (the run without a command): only then do the system's own lines reach the log.
void AddVerboseFlag(CLI::App& command, bool& verbose);

// False after the refusal line when --prefs was given an empty path: an unset variable in a
// script, not a wish for the default store.
bool PrefsPathValid(const PrefsOption& prefs, Log& log);

// A --size of command ("headless", "window", ...): "WxH", each side 1 to 16384; else nullopt
// after the line "COMMAND: --size "TEXT" is not valid; expected WxH, each 1 to 16384".
std::optional<ScreenSize> ReadSizeOption(std::string_view command, const std::string& text, Log& log);

// Parses args (args[0] the program name) into cli. nullopt when the command may run; else the
// exit status to end with: 0 after the help (or CLI11's version text) on out, kBadUsage after
// the parser's refusal on log, each quoted argument shown without its control characters, or
// after "expected one command, found 2: status and colors; see stardrift --help" when the line
// names more than one command.
std::optional<int> ParseArguments(CLI::App& cli, const std::vector<std::string>& args, std::ostream& out,
                                  Log& log);

} // namespace stardrift
