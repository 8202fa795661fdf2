// `stardrift colors`: the colour demo panels in a window of their own. See ColorsCommand.h.
#include "app/cli/ColorsCommand.h"

#include "app/hosts/ColorsWindow.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace stardrift {

namespace {

// Holds what the parser writes and the run reads later. The size stays text until then, so that a
// bad one is reported by ReadSizeOption, in its one line, and not by the parser.
struct ColorsArguments {
    ColorsOptions options;
    std::string size;
};

int RunColorsCommand(ColorsArguments& a, std::ostream& out, Log& log) {
    // Without --size the text is empty, and options.size keeps its default.
    if (!a.size.empty()) {
        const std::optional<ScreenSize> size = ReadSizeOption("colors", a.size, log);
        if (!size) {
            return kBadUsage;
        }
        a.options.size = *size;
    }
    return RunColors(a.options, out, log);
}

} // namespace

void AddColorsCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run) {
    // The options below bind to these members by reference and the callbacks run after this
    // function returns, so each lambda holds a share; a local would dangle by the time of the
    // parse.
    auto a = std::make_shared<ColorsArguments>();
    CLI::App* command = cli.add_subcommand(
        "colors", "Open the colour demo panels: the three-space converter and the gradient rows");
    command->add_option("--size", a->size, "Window size WxH (default: 1280x720)");
    command->add_flag("--vsync", a->options.vsync, "Wait for the display's refresh at every frame");
    command->add_option("--script", a->options.script,
                        "Script of timed commands (tap, drag, shot, quit), run on simulated time");
    command->add_option("--out", a->options.outDir, "Where a script's shot writes");
    // Called during the parse, this only stores the run. The window opens when the caller invokes
    // it, and the string passed then is ignored.
    command->callback([&run, &out, &log, a] {
        run = [&out, &log, a](const std::string&) { return RunColorsCommand(*a, out, log); };
    });
}

} // namespace stardrift
