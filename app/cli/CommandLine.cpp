// The command line: CLI11 for parsing, then one command over the real backends (SQLite store,
// system clock and random source): a settings command on a settings session, quiet unless
// --verbose; a headless run on the whole app. See CommandLine.h.
#include "app/cli/CommandLine.h"

#include "app/App.h"
#include "app/Echo.h"
#include "app/cli/HeadlessOptionValues.h"
#include "app/cli/LineCap.h"
#include "app/cli/QuietLog.h"
#include "app/cli/SettingsCommands.h"
#include "app/cli/SettingsSession.h"
#include "app/cli/StatusCommand.h"
#include "app/hosts/Autostart.h"
#include "app/hosts/ColorsWindow.h"
#include "app/hosts/DesktopWallpaper.h"
#include "app/hosts/GlFrameRenderer.h"
#include "app/hosts/HeadlessHost.h"
#include "app/hosts/WindowHost.h"
#include "app/starsets/AssetsDir.h"
#include "app/starsets/StarSetFiles.h"
#include "backends/os/OsServices.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

namespace stardrift {

namespace {

// A settings command needs the star sets for their count alone: a folder of broken files names a
// few of them and counts the rest in one line, instead of a line each.
constexpr std::size_t kNamedBadStarSets = 5;

std::vector<Template> StarSetsToCount(Log& log) {
    LineCap capped(log, kNamedBadStarSets);
    std::vector<Template> sets = LoadStarSets(BuiltInAssetsDir() / "stars", UserStarSetsDir(), capped);
    if (capped.Held() > 0) {
        HostLine(log, std::to_string(capped.Held()) + " more star set files skipped");
    }
    return sets;
}

// The outside world of one settings command, over the real backends. Only the star sets' count
// matters to it (StarsType's range), so their templates are loaded and never built.
struct Runtime {
    QuietLog log;
    SystemWallClock clock;
    SystemRandom random;
    SqlitePreferenceStore prefs;
    SettingsSession session;

    Runtime(const std::string& prefsPath, Log& to, bool verbose)
        : log(to, verbose),
          prefs(prefsPath.empty() ? DefaultPrefsPath() : std::filesystem::path(prefsPath), log),
          session(WithSystemPlace(AppServices{&log, &clock, &random, &prefs}, log), StarSetsToCount(log)) {}
};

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

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    int w = 0, h = 0;
    const char* b = text.data();
    const auto r1 = std::from_chars(b, b + x, w);
    const auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != b + text.size() ||
        w < 1 || h < 1 || w > 16384 || h > 16384) {
        return std::nullopt;
    }
    return std::pair{w, h};
}

// Reads a given option's text into into; false after the option's refusal line.
template <typename T>
bool TakeOption(const CLI::Option* option, const std::string& text, Result<T> (*parse)(const std::string&),
                std::optional<T>& into, Log& log) {
    if (option->count() == 0) {
        return true;
    }
    Result<T> value = parse(text);
    if (!value) {
        HostLine(log, "headless: " + option->get_name() + " " + value.Error());
        return false;
    }
    into = *value;
    return true;
}

// The parser's line for arguments it could not place, each echoed, the first few of them only.
std::string NotExpected(const std::vector<std::string>& extras) {
    constexpr std::size_t kShown = 5;
    std::string line = extras.size() == 1 ? "The following argument was not expected:"
                                          : "The following arguments were not expected:";
    for (std::size_t i = 0; i < extras.size() && i < kShown; ++i) {
        line += " " + Echoed(extras[i]);
    }
    if (extras.size() > kShown) {
        line += " and " + std::to_string(extras.size() - kShown) + " more";
    }
    return line;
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
    cli.fallthrough(); // --prefs may follow a subcommand
    std::string prefsPath;
    const CLI::Option* prefsOption = cli.add_option(
        "--prefs", prefsPath, "Preference store file (default: $XDG_CONFIG_HOME/stardrift/prefs.db)");

    std::function<int(SettingsSession&)> command;
    bool verbose = false;
    bool headless = false;
    HeadlessOptions headlessOptions;

    CLI::App* settings = cli.add_subcommand("settings", "List, read, change or reset the stored settings");
    settings->require_subcommand(1);
    settings->add_flag("--verbose", verbose, "Also print what the system logs while it works");
    bool raw = false;
    CLI::App* list = settings->add_subcommand(
        "list", "Print every setting as NAME<TAB>VALUE<TAB>DEFAULT<TAB>STORED under a header line");
    list->add_flag("--raw", raw,
                   "Print the stored entries as they are instead: NAME<TAB>VALUE, sorted by name");
    list->callback([&] {
        command = [&](SettingsSession& s) { return raw ? SettingsListRaw(s, out) : SettingsList(s, out); };
    });
    std::string key, value;
    CLI::App* get = settings->add_subcommand("get", "Print one setting, decoded, by its storage key");
    get->add_option("KEY", key, SettingsKeyHelp())->required();
    get->callback([&] { command = [&](SettingsSession& s) { return SettingsGet(s, key, out); }; });
    CLI::App* set = settings->add_subcommand("set", "Save one setting by its storage key");
    set->add_option("KEY", key, SettingsKeyHelp())->required();
    set->add_option("VALUE", value, SettingsValueHelp())->required();
    set->callback([&] { command = [&](SettingsSession& s) { return SettingsSet(s, key, value); }; });
    settings->add_subcommand("reset", SettingsResetHelp())->callback([&] {
        command = [](SettingsSession& s) { return SettingsReset(s); };
    });

    CLI::App* run =
        cli.add_subcommand("headless", "Run the wallpaper without a window: scripted, PNG frames");
    std::string size = "1080x2340", start, frames, seconds, fps;
    bool noRender = false;
    run->add_option("--size", size, "Output size WxH")->capture_default_str();
    // Read as text and judged here, so NaN, infinities and overflowing counts get one clear line.
    const CLI::Option* framesOption =
        run->add_option("--frames", frames, "Number of frames to run, 1 to 2147483647")->type_name("N");
    const CLI::Option* secondsOption =
        run->add_option("--seconds", seconds,
                        "Simulated seconds to run, above 0 and at most 31536000 (a year)")
            ->type_name("S");
    const CLI::Option* fpsOption =
        run->add_option("--fps", fps,
                        "Frame clock rate, 0.1 to 1000 (default: the scene's target frame rate)")
            ->type_name("F");
    run->add_option("--out", headlessOptions.outDir, "Where shot writes (created on demand)");
    run->add_option("--script", headlessOptions.script, "Script of timed commands");
    const CLI::Option* startOption = run->add_option(
        "--start", start, "Start of the simulated wall clock: 2026-12-23T10:00:00Z or Unix seconds");
    run->add_flag(
        "--list-names", headlessOptions.listNames,
        "Print every element and channel a script can name, with kinds and rectangles; run nothing");
    run->add_flag("--activity", headlessOptions.activity, "The host reports the settings activity at start");
    run->add_flag("--no-render", noRender, "Run the logic only");
    run->add_flag("--stats", headlessOptions.stats, "Print frame-time and memory statistics at the end");
    run->callback([&] { headless = true; });

    // The settings window, and the same window as the wallpaper preview: one set of options.
    bool windowed = false;
    WindowOptions windowOptions;
    std::string windowSize, windowStart;
    std::vector<const CLI::Option*> windowStartOptions;
    for (auto [name, help, preview] :
         {std::tuple{"window", "Open the settings window (the default where a display exists)", false},
          std::tuple{"preview", "Show the wallpaper alone in a window, as the wallpaper preview", true}}) {
        CLI::App* sub = cli.add_subcommand(name, help);
        sub->add_option("--size", windowSize, "Window size WxH (default: fitted to the display)");
        sub->add_flag("--vsync", windowOptions.vsync, "Wait for the display's refresh at every frame");
        sub->add_option("--script", windowOptions.script,
                        "Script of timed commands, run on simulated time as headless runs it");
        sub->add_option("--out", windowOptions.outDir, "Where a script's shot writes");
        sub->add_flag("--stats", windowOptions.stats,
                      "With --script: print frame-time and memory statistics at the end");
        windowStartOptions.push_back(sub->add_option(
            "--start", windowStart,
            "With --script: start of its simulated wall clock, 2026-12-23T10:00:00Z or Unix seconds"));
        sub->callback([&, preview = preview] {
            windowed = true;
            windowOptions.preview = preview;
        });
    }

    // The colour demo panels in a window of their own.
    bool colors = false;
    ColorsOptions colorsOptions;
    std::string colorsSize;
    CLI::App* colorsCommand = cli.add_subcommand(
        "colors", "Open the colour demo panels: the three-space converter and the gradient rows");
    colorsCommand->add_option("--size", colorsSize, "Window size WxH (default: 1280x720)");
    colorsCommand->add_flag("--vsync", colorsOptions.vsync, "Wait for the display's refresh at every frame");
    colorsCommand->add_option("--script", colorsOptions.script,
                              "Script of timed commands (tap, drag, shot, quit), run on simulated time");
    colorsCommand->add_option("--out", colorsOptions.outDir, "Where a script's shot writes");
    colorsCommand->callback([&] { colors = true; });

    // The running desktop wallpaper's state, from the status file it keeps.
    bool status = false, statusJson = false;
    CLI::App* statusCommand =
        cli.add_subcommand("status", "Say whether the desktop wallpaper runs, and how: drawing or paused "
                                     "and why, frame rate, CPU time per frame, its surfaces");
    statusCommand->add_flag("--json", statusJson,
                            "Print one JSON object: pid, state, reason, battery, fps, cpu_ms_per_frame, "
                            "surfaces, frames_drawn");
    statusCommand->footer("Exit status: 0 when a wallpaper runs; 3 when none does (no status file, its "
                          "process has ended, or the file is damaged), said in one line on standard "
                          "error with nothing on standard output, with --json too.");
    statusCommand->callback([&] { status = true; });

    // The desktop wallpaper: behind every window, on every monitor.
    bool desktopWallpaper = false;
    WallpaperOptions wallpaperOptions;
    std::string windowId;
    CLI::App* wallpaperCommand = cli.add_subcommand(
        "wallpaper",
        "Run as the desktop wallpaper (on Wayland where $WAYLAND_DISPLAY is set, else X11): behind "
        "every window, one surface per monitor");
    const CLI::Option* windowIdOption = wallpaperCommand->add_option(
        "--window-id", windowId,
        "Draw on this existing window instead (hexadecimal 0x... or decimal; default: $XSCREENSAVER_WINDOW "
        "when set, as a screen saver)");
    const CLI::Option* rootOption =
        wallpaperCommand->add_flag("--root", wallpaperOptions.root, "Draw on the root window itself");
    wallpaperCommand->add_flag("--stats", wallpaperOptions.stats,
                               "Print frame-time and memory statistics when it ends (SIGTERM or SIGINT)");
    // Whether it starts at login: set apart from drawing, which it then does not do.
    std::string autostart;
    const CLI::Option* autostartOption =
        wallpaperCommand
            ->add_option(
                "--autostart", autostart,
                "on: start the desktop wallpaper at each login (an entry in "
                "$XDG_CONFIG_HOME/autostart, with this --prefs); off: remove that entry. Draws nothing")
            ->type_name("on|off");
    wallpaperCommand->callback([&] { desktopWallpaper = true; });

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
        return 2;
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            std::ostringstream text;
            cli.exit(error, text, text);
            out << text.str();
            return 0;
        }
        // The parser's messages may quote what was given: shown without its control characters.
        HostLine(log, Printable(error.what()) + "; see stardrift --help");
        return 2;
    }

    // An empty path is a mistake (an unset variable in a script), not a wish for the default store.
    if (prefsOption->count() > 0 && prefsPath.empty()) {
        HostLine(log, "--prefs " + Echoed(prefsPath) +
                          " is not valid; expected the path of a preference store file");
        return 2;
    }
    if (status) {
        return RunStatusCommand(statusJson, out, log);
    }
    if (windowed) {
        if (!windowSize.empty()) {
            const auto wh = ParseSize(windowSize);
            if (!wh) {
                HostLine(log, "window: --size " + Echoed(windowSize) +
                                  " is not valid; expected WxH, each 1 to 16384");
                return 2;
            }
            windowOptions.size = ScreenSize{wh->first, wh->second};
        }
        if (windowOptions.stats && windowOptions.script.empty()) {
            HostLine(log, "window: --stats measures a scripted run; expected --script FILE beside it");
            return 2;
        }
        const bool startGiven = std::any_of(windowStartOptions.begin(), windowStartOptions.end(),
                                            [](const CLI::Option* o) { return o->count() > 0; });
        if (startGiven && windowOptions.script.empty()) {
            // Without a script the window runs on the real clock, which an option cannot move.
            HostLine(log, "window: --start sets a scripted run's clock; expected --script FILE beside it");
            return 2;
        }
        if (startGiven) {
            auto ticks = ParseStartTime(windowStart);
            if (!ticks) {
                HostLine(log, "window: --start " + ticks.Error());
                return 2;
            }
            windowOptions.startUtcTicks = *ticks;
        }
        windowOptions.prefs = prefsPath;
        return RunWindow(windowOptions, out, log);
    }
    if (desktopWallpaper) {
        if (autostartOption->count() > 0) {
            if (windowIdOption->count() > 0 || rootOption->count() > 0 || wallpaperOptions.stats) {
                HostLine(log, "wallpaper: --autostart only sets whether the wallpaper starts at login; "
                              "expected it without --window-id, --root or --stats");
                return 2;
            }
            return RunAutostart(autostart, prefsPath, out, log);
        }
        if (windowIdOption->count() > 0 && rootOption->count() > 0) {
            HostLine(log, "wallpaper: --window-id and --root both name where to draw; expected one of them");
            return 2;
        }
        const char* saver = std::getenv("XSCREENSAVER_WINDOW");
        const bool fromSaver = windowIdOption->count() == 0 && rootOption->count() == 0 && saver && *saver;
        if (windowIdOption->count() > 0 || fromSaver) {
            Result<std::uint32_t> id = ParseWindowId(fromSaver ? std::string(saver) : windowId);
            if (!id) {
                HostLine(log, std::string("wallpaper: ") +
                                  (fromSaver ? "$XSCREENSAVER_WINDOW: " : "--window-id: ") + id.Error());
                return 2;
            }
            wallpaperOptions.windowId = *id;
            wallpaperOptions.screenSaver = fromSaver;
        }
        wallpaperOptions.prefs = prefsPath;
        return RunWallpaper(wallpaperOptions, out, log);
    }
    if (colors) {
        if (!colorsSize.empty()) {
            const auto wh = ParseSize(colorsSize);
            if (!wh) {
                HostLine(log, "colors: --size " + Echoed(colorsSize) +
                                  " is not valid; expected WxH, each 1 to 16384");
                return 2;
            }
            colorsOptions.size = ScreenSize{wh->first, wh->second};
        }
        return RunColors(colorsOptions, out, log);
    }
    if (!command && !headless && HasDisplay()) {
        windowOptions.prefs = prefsPath;
        const int status = RunWindow(windowOptions, out, log);
        if (status != kNoWindow) {
            return status;
        }
        HostLine(log, "no window could be opened on this display; rendering a few frames headless instead");
    }
    if (!command && !headless) {
        // No command and no display: the wallpaper for a few seconds at the stored settings, the
        // last frame kept.
        headless = true;
        headlessOptions.seconds = 3.0;
        headlessOptions.outDir = (XdgCacheHome() / "stardrift").string();
        headlessOptions.finalShot = "last-frame.png";
    }
    if (headless) {
        const auto wh = ParseSize(size);
        if (!wh) {
            HostLine(log,
                     "headless: --size " + Echoed(size) + " is not valid; expected WxH, each 1 to 16384");
            return 2;
        }
        headlessOptions.width = wh->first;
        headlessOptions.height = wh->second;
        if (!TakeOption(framesOption, frames, ParseFrameCount, headlessOptions.frames, log) ||
            !TakeOption(secondsOption, seconds, ParseRunSeconds, headlessOptions.seconds, log) ||
            !TakeOption(fpsOption, fps, ParseFrameRate, headlessOptions.fps, log) ||
            !TakeOption(startOption, start, ParseStartTime, headlessOptions.startUtcTicks, log)) {
            return 2;
        }
        headlessOptions.render = !noRender;
        headlessOptions.prefs = prefsPath;
        return RunHeadless(headlessOptions, out, log, GlFrameRenderers(log));
    }
    Runtime runtime(prefsPath, log, verbose);
    return command(runtime.session);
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
