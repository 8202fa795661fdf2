// The command line: CLI11 for parsing, each subcommand's options and run in its own file
// (SettingsCommandLine.h, HeadlessCommand.h, WindowCommand.h, ColorsCommand.h, StatusCommand.h,
// WallpaperCommand.h); here only which of them runs, the run without a command, and the check
// that the output reached its reader. See CommandLine.h.
#include "app/cli/CommandLine.h"

#include "app/BuildIdentity.h"
#include "app/cli/ColorsCommand.h"
#include "app/cli/CommandOptions.h"
#include "app/cli/HeadlessCommand.h"
#include "app/cli/QuietLog.h"
#include "app/cli/SettingsCommandLine.h"
#include "app/cli/StatusCommand.h"
#include "app/cli/WallpaperCommand.h"
#include "app/cli/WindowCommand.h"
#include "app/hosts/WindowHost.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace stardrift {

namespace {

// Where a desktop session runs, the settings window can open.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

// No command: the settings window where a display exists; else, or when none opens there, the
// wallpaper for a few seconds at the stored settings, the last frame kept.
int RunWithoutCommand(const std::string& prefsPath, std::ostream& out, Log& log) {
    if (HasDisplay()) {
        WindowOptions options;
        options.prefs = prefsPath;
        const int status = RunWindow(options, out, log);
        if (status != kNoWindow) {
            return status;
        }
        HostLine(log, "no window could be opened on this display; rendering a few frames headless instead");
        return RunLastFrameHeadless(prefsPath, "no window", out, log);
    }
    return RunLastFrameHeadless(prefsPath, "no display", out, log);
}

// What --version prints: "stardrift 0.1.0", the build's name and the project's version.
std::string VersionText() {
    const std::string name = BuildIdentity().name;
    return (name.empty() ? std::string("stardrift") : name) + " " + std::string(BuildVersion());
}

// Everything written to out reached it, or the line saying why not: a command whose output is
// lost (a full disk, a closed pipe) must not look done.
bool OutputWritten(std::ostream& out, Log& log) {
    errno = 0;
    // Through the buffer itself: a stream that failed earlier skips a flush.
    const bool synced = out.rdbuf() != nullptr && out.rdbuf()->pubsync() != -1;
    if (synced && out.good()) {
        return true;
    }
    HostLine(log, std::string("cannot write standard output: ") +
                      (errno != 0 ? std::strerror(errno) : "the write failed"));
    return false;
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, Log& log) {
    CLI::App cli{"stardrift: an animated 3D live wallpaper", "stardrift"};
    cli.fallthrough(); // --prefs and --verbose may follow a subcommand
    cli.set_version_flag("--version", VersionText(), "Print the name and version, and exit");
    PrefsOption prefs;
    AddPrefsOption(cli, prefs);
    // Every command writes to the quiet log; what it lets through is known after the parse.
    QuietLog quiet(log, false);
    bool verbose = false;
    AddVerboseFlag(cli, verbose);
    CommandRun settings, headless, window, colors, status, wallpaper;
    AddSettingsCommand(cli, out, quiet, settings); // the order of the help's list
    AddHeadlessCommand(cli, out, quiet, headless);
    AddWindowCommands(cli, out, quiet, window);
    AddColorsCommand(cli, out, quiet, colors);
    AddStatusCommand(cli, out, quiet, status);
    AddWallpaperCommand(cli, out, quiet, wallpaper);
    for (CLI::App* command : cli.get_subcommands([](CLI::App*) { return true; })) {
        AddVerboseFlag(*command, verbose); // listed in each command's help
    }
    if (const std::optional<int> ended = ParseArguments(cli, args, out, log)) {
        return *ended;
    }
    if (!PrefsPathValid(prefs, log)) {
        return kBadUsage;
    }
    quiet.SetVerbose(verbose);
    for (const CommandRun* chosen : {&status, &window, &wallpaper, &colors, &headless, &settings}) {
        if (*chosen) {
            return (*chosen)(prefs.path);
        }
    }
    return RunWithoutCommand(prefs.path, out, quiet);
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, Log& log) {
    const int status = RunCommand(args, out, log);
    if (!OutputWritten(out, log)) {
        return status == 0 ? 1 : status;
    }
    return status;
}

} // namespace stardrift
