// `stardrift window` and `stardrift preview`: both subcommands write into one set of options, as
// one window serves both; the preview flag is all that tells them apart. See WindowCommand.h.
#include "app/cli/WindowCommand.h"

#include "app/cli/HeadlessOptionValues.h"
#include "app/hosts/GlFrameRenderer.h"
#include "app/hosts/HeadlessHost.h"
#include "app/hosts/WindowHost.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace stardrift {

namespace {

struct WindowArguments {
    WindowOptions options;
    bool listNames = false;
    std::string size, start;
    std::vector<const CLI::Option*> startOptions; // --start of each subcommand
};

void AddWindowOptions(CLI::App& command, WindowArguments& a) {
    command.add_option("--size", a.size, "Window size WxH (default: fitted to the display)");
    command.add_flag("--vsync", a.options.vsync, "Wait for the display's refresh at every frame");
    command.add_option("--script", a.options.script,
                       "Script of timed commands, run on simulated time as headless runs it");
    command.add_option("--out", a.options.outDir, "Where a script's shot writes");
    command.add_flag("--stats", a.options.stats,
                     "With --script: print frame-time and memory statistics at the end");
    a.startOptions.push_back(command.add_option(
        "--start", a.start,
        "With --script: start of its simulated wall clock, 2026-12-23T10:00:00Z or Unix seconds"));
}

// The options after the parse into a.options; false after the line refusing them.
bool ReadWindowArguments(WindowArguments& a, Log& log) {
    if (!a.size.empty()) {
        const std::optional<ScreenSize> size = ReadSizeOption("window", a.size, log);
        if (!size) {
            return false;
        }
        a.options.size = *size;
    }
    if (a.options.stats && a.options.script.empty()) {
        HostLine(log, "window: --stats measures a scripted run; expected --script FILE beside it");
        return false;
    }
    const bool startGiven = std::any_of(a.startOptions.begin(), a.startOptions.end(),
                                        [](const CLI::Option* o) { return o->count() > 0; });
    if (startGiven && a.options.script.empty()) {
        // Without a script the window runs on the real clock, which an option cannot move.
        HostLine(log, "window: --start sets a scripted run's clock; expected --script FILE beside it");
        return false;
    }
    if (startGiven) {
        auto ticks = ParseStartTime(a.start);
        if (!ticks) {
            HostLine(log, "window: --start " + ticks.Error());
            return false;
        }
        a.options.startUtcTicks = *ticks;
    }
    return true;
}

// The names a script can use, as the settings window would lay them out: the app assembled as
// the headless host assembles it for --list-names, as the settings activity, at the size the
// window would open at.
int ListWindowNames(const WindowArguments& a, const std::string& prefsPath, std::ostream& out, Log& log) {
    const Result<ScreenSize> size = WindowOpeningSize(a.options);
    if (!size) {
        HostLine(log, "window: --list-names: " + size.Error() +
                          "; expected a display to fit the window to, or --size WxH");
        return kNoWindow;
    }
    HeadlessOptions options;
    options.listNames = true;
    options.activity = true;
    options.width = size->width;
    options.height = size->height;
    options.prefs = prefsPath;
    return RunHeadless(options, out, log, GlFrameRenderers(log));
}

} // namespace

void AddWindowCommands(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run) {
    auto arguments = std::make_shared<WindowArguments>();
    for (auto [name, help, preview] :
         {std::tuple{"window", "Open the settings window (the default where a display exists)", false},
          std::tuple{"preview", "Show the wallpaper alone in a window, as the wallpaper preview", true}}) {
        CLI::App* command = cli.add_subcommand(name, help);
        AddWindowOptions(*command, *arguments);
        if (!preview) { // the preview has no controls to find
            command->add_flag("--list-names", arguments->listNames,
                              "Print every element and channel a script can name, with its rectangle in "
                              "the window (at --size, else the size it would open at); open nothing");
        }
        command->callback([&run, &out, &log, arguments, preview = preview] {
            arguments->options.preview = preview;
            run = [&out, &log, arguments](const std::string& prefsPath) {
                if (!ReadWindowArguments(*arguments, log)) {
                    return kBadUsage;
                }
                if (arguments->listNames) {
                    return ListWindowNames(*arguments, prefsPath, out, log);
                }
                arguments->options.prefs = prefsPath;
                return RunWindow(arguments->options, out, log);
            };
        });
    }
}

} // namespace stardrift
