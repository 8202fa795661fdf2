// The options and the parse every subcommand shares: --prefs, WxH sizes, and CLI11's refusals
// turned into one line each. See CommandOptions.h.
#include "app/cli/CommandOptions.h"

#include "app/Echo.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>

namespace stardrift {

namespace {

// Inclusive limit for either side. ReadSizeOption's message spells the number out, so change both
// together.
constexpr int kLargestSide = 16384;

// Takes two whole decimal numbers around the first lowercase x: "1280x720" gives 1280 and 720,
// while "1280X720", "1280x" and "1280x720x2" give nullopt.
std::optional<ScreenSize> ParseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    int w = 0, h = 0;
    const char* b = text.data();
    const auto r1 = std::from_chars(b, b + x, w);
    const auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    // Each number must end exactly where its part ends: "720p" stops at the p and is refused. A
    // number too large for int sets ec, and a negative one parses but fails the lower bound.
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != b + text.size() ||
        w < 1 || h < 1 || w > kLargestSide || h > kLargestSide) {
        return std::nullopt;
    }
    return ScreenSize{w, h};
}

// The parser's line for arguments it could not place, each echoed, the first few of them only.
std::string NotExpected(const std::vector<std::string>& extras) {
    constexpr std::size_t kShown = 5;
    std::string line = extras.size() == 1 ? "The following argument was not expected:"
                                          : "The following arguments were not expected:";
    for (std::size_t i = 0; i < extras.size() && i < kShown; ++i) {
        line += " " + Echoed(extras[i]);
    }
    // Seven extras print five and then "and 2 more".
    if (extras.size() > kShown) {
        line += " and " + std::to_string(extras.size() - kShown) + " more";
    }
    return line;
}

// The parse accepts several commands on one line; only one can run, so the line is refused
// rather than all but one of them ignored.
bool OneCommandAtMost(const CLI::App& cli, Log& log) {
    // Without a filter this returns just the subcommands found in the parse. None is fine too: the
    // caller then runs without a command.
    const std::vector<CLI::App*> chosen = cli.get_subcommands();
    if (chosen.size() <= 1) {
        return true;
    }
    std::string names;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // Three names join as "a, b and c", two as "a and b".
        names += (i == 0 ? "" : i + 1 == chosen.size() ? " and " : ", ") + chosen[i]->get_name();
    }
    HostLine(log, "expected one command, found " + std::to_string(chosen.size()) + ": " + names +
                      "; see stardrift --help");
    return false;
}

} // namespace

// prefs must stay in place until the parse has written its path. The option pointer belongs to
// cli, so PrefsPathValid can be used only while cli lives.
void AddPrefsOption(CLI::App& cli, PrefsOption& prefs) {
    prefs.option = cli.add_option("--prefs", prefs.path,
                                  "Preference store file (default: $XDG_CONFIG_HOME/stardrift/prefs.db)");
}

// Several commands may bind the same bool, so the flag works before or after a subcommand; where
// it is not given, the bool is left alone.
void AddVerboseFlag(CLI::App& command, bool& verbose) {
    command.add_flag("--verbose", verbose, "Also print what the system logs while it works");
}

bool PrefsPathValid(const PrefsOption& prefs, Log& log) {
    // The count tells an empty path that was given from an option left out, which also leaves the
    // path empty but is valid.
    if (prefs.option->count() > 0 && prefs.path.empty()) {
        HostLine(log, "--prefs " + Echoed(prefs.path) +
                          " is not valid; expected the path of a preference store file");
        return false;
    }
    return true;
}

std::optional<ScreenSize> ReadSizeOption(std::string_view command, const std::string& text, Log& log) {
    std::optional<ScreenSize> size = ParseSize(text);
    if (!size) {
        HostLine(log, std::string(command) + ": --size " + Echoed(text) +
                          " is not valid; expected WxH, each 1 to 16384");
    }
    return size;
}

// Returns nullopt when the caller should go on to run something, otherwise the exit status to end
// with: 0 after help or version text, kBadUsage after a refusal. Help and extras errors derive
// from ParseError, so their handlers must come before the general one.
std::optional<int> ParseArguments(CLI::App& cli, const std::vector<std::string>& args, std::ostream& out,
                                  Log& log) {
    // Borrows the strings of args, which must not change during the parse.
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& help) {
        out << cli.help();
        return 0;
    } catch (const CLI::ExtrasError& error) {
        const std::vector<std::string> extras = cli.remaining(true);
        HostLine(log,
                 (extras.empty() ? Printable(error.what()) : NotExpected(extras)) + "; see stardrift --help");
        return kBadUsage;
    } catch (const CLI::ParseError& error) {
        // Some requests, such as --version, also end the parse by an exception, with exit code 0.
        // Their text is an answer and goes to out, not to the log.
        if (error.get_exit_code() == 0) {
            std::ostringstream text;
            cli.exit(error, text, text);
            out << text.str();
            return 0;
        }
        // The parser's messages may quote what was given: shown without its control characters.
        HostLine(log, Printable(error.what()) + "; see stardrift --help");
        return kBadUsage;
    }
    // The callbacks of all the commands named have already stored their runs by now; this status
    // keeps the caller from starting one.
    if (!OneCommandAtMost(cli, log)) {
        return kBadUsage;
    }
    return std::nullopt;
}

} // namespace stardrift
