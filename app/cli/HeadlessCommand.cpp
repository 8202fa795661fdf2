// `stardrift headless`: the options as text, judged after the parse so that NaN, infinities and
// overflowing counts get one clear line each, then the headless host. See HeadlessCommand.h.
#include "app/cli/HeadlessCommand.h"

#include "app/cli/HeadlessOptionValues.h"
#include "app/hosts/GlFrameRenderer.h"
#include "app/hosts/HeadlessHost.h"
#include "backends/os/OsServices.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <optional>

namespace stardrift {

namespace {

// What the parse leaves: the options' texts, and the options whose count says whether each was given.
struct HeadlessArguments {
    // The parse writes outDir, script, listNames, activity and stats straight into this; the size,
    // render, prefs and the checked numbers are filled in by RunHeadlessCommand.
    HeadlessOptions options;
    // Kept as text so that a refusal can quote what was typed. Only size has a default and is read
    // on every run; the others start empty and matter only when their option was given.
    std::string size = "1080x2340", start, frames, seconds, fps;
    bool noRender = false;
    // Set by AddHeadlessOptions and owned by the CLI::App, so they can be read only while it
    // lives. TakeOption needs them non-null.
    const CLI::Option* framesOption = nullptr;
    const CLI::Option* secondsOption = nullptr;
    const CLI::Option* fpsOption = nullptr;
    const CLI::Option* startOption = nullptr;
};

// CLI11 keeps references to a's fields and writes them during the parse, so a must stay at its
// address until then. No number is checked here: --frames 0 passes the parse and is refused in
// RunHeadlessCommand.
void AddHeadlessOptions(CLI::App& command, HeadlessArguments& a) {
    command.add_option("--size", a.size, "Output size WxH")->capture_default_str();
    a.framesOption =
        command.add_option("--frames", a.frames, "Number of frames to run, 1 to 2147483647")->type_name("N");
    a.secondsOption = command
                          .add_option("--seconds", a.seconds,
                                      "Simulated seconds to run, above 0 and at most 31536000 (a year)")
                          ->type_name("S");
    a.fpsOption = command
                      .add_option("--fps", a.fps,
                                  "Frame clock rate, 0.1 to 1000 (default: the scene's target frame rate)")
                      ->type_name("F");
    command.add_option("--out", a.options.outDir, "Where shot writes (created on demand)");
    command.add_option("--script", a.options.script, "Script of timed commands");
    a.startOption = command.add_option(
        "--start", a.start, "Start of the simulated wall clock: 2026-12-23T10:00:00Z or Unix seconds");
    command.add_flag(
        "--list-names", a.options.listNames,
        "Print every element and channel a script can name, with kinds and rectangles; run nothing");
    command.add_flag("--activity", a.options.activity, "The host reports the settings activity at start");
    command.add_flag("--no-render", a.noRender, "Run the logic only");
    command.add_flag("--stats", a.options.stats, "Print frame-time and memory statistics at the end");
}

// Reads a given option's text into into; false after the option's refusal line.
template <typename T>
bool TakeOption(const CLI::Option* option, const std::string& text, Result<T> (*parse)(const std::string&),
                std::optional<T>& into, Log& log) {
    // The count, not an empty text, says that an option is absent: --fps "" was given and is
    // refused, while a missing --fps leaves into as it was.
    if (option->count() == 0) {
        return true;
    }
    Result<T> value = parse(text);
    if (!value) {
        // For --fps 0 the line reads: headless: --fps "0" is not valid; expected frames per second
        // from 0.1 to 1000.
        HostLine(log, "headless: " + option->get_name() + " " + value.Error());
        return false;
    }
    into = *value;
    return true;
}

int RunHeadlessCommand(HeadlessArguments& a, const std::string& prefsPath, std::ostream& out, Log& log) {
    const std::optional<ScreenSize> size = ReadSizeOption("headless", a.size, log);
    if (!size) {
        return kBadUsage;
    }
    HeadlessOptions& options = a.options;
    options.width = size->width;
    options.height = size->height;
    // The first refusal short-circuits the rest, so a command line with several bad values gets
    // one line, for the first in the order size, frames, seconds, fps, start.
    if (!TakeOption(a.framesOption, a.frames, ParseFrameCount, options.frames, log) ||
        !TakeOption(a.secondsOption, a.seconds, ParseRunSeconds, options.seconds, log) ||
        !TakeOption(a.fpsOption, a.fps, ParseFrameRate, options.fps, log) ||
        !TakeOption(a.startOption, a.start, ParseStartTime, options.startUtcTicks, log)) {
        return kBadUsage;
    }
    options.render = !a.noRender;
    options.prefs = prefsPath;
    return RunHeadless(options, out, log, GlFrameRenderers(log));
}

// Passes every line but one, which a later line says better.
class LineHeldBack final : public Log {
public:
    LineHeldBack(Log& to, std::string line) : to_(to), line_(std::move(line)) {}
    void Write(std::string_view line) override {
        // The whole line must match, prefix included; a line that differs in one character is
        // passed on.
        if (line != line_) {
            to_.Write(line);
        }
    }

private:
    Log& to_;
    std::string line_;
};

} // namespace

void AddHeadlessCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run) {
    CLI::App* command =
        cli.add_subcommand("headless", "Run the wallpaper without a window: scripted, PNG frames");
    // Shared with both lambdas below because this function returns before the parse: CLI11 still
    // has to write into these fields then, and the run reads them later again.
    auto arguments = std::make_shared<HeadlessArguments>();
    AddHeadlessOptions(*command, *arguments);
    // Choosing the command only stores the work in run; no value is judged and nothing is drawn
    // until run is called with the prefs path.
    command->callback([&run, &out, &log, arguments] {
        run = [&out, &log, arguments](const std::string& prefsPath) {
            return RunHeadlessCommand(*arguments, prefsPath, out, log);
        };
    });
}

int RunLastFrameHeadless(const std::string& prefsPath, std::string_view why, std::ostream& out, Log& log) {
    HeadlessOptions options;
    options.width = 1080;
    options.height = 2340;
    // frames, fps and startUtcTicks keep the defaults of HeadlessOptions; no option text is parsed
    // on this path.
    options.seconds = 3.0;
    options.outDir = (XdgCacheHome() / "stardrift").string();
    options.finalShot = "last-frame.png";
    options.prefs = prefsPath;
    const std::string path = (std::filesystem::path(options.outDir) / options.finalShot).string();
    // This has to equal the host's line for the shot character for character, so path is joined
    // from the same folder and file name the options carry. If that wording changes, the line is
    // no longer held back and appears beside the closing one.
    LineHeldBack held(log, std::string(kHostLinePrefix) + "wrote " + path);
    // The host and the renderers both write through held, so their other lines, problems included,
    // still reach log.
    const int status = RunHeadless(options, out, held, GlFrameRenderers(held));
    // Only status 0 earns the closing line, so a failed run never claims a frame.
    if (status == 0) {
        HostLine(log, std::string(why) +
                          ": drew three seconds of the wallpaper headless, its last frame in " + path +
                          "; run `stardrift window` on a desktop to see it move");
    }
    return status;
}

} // namespace stardrift
