// `stardrift wallpaper`: the desktop wallpaper behind every window, on every monitor, or the
// autostart entry that starts it at login. See WallpaperCommand.h.
#include "app/cli/WallpaperCommand.h"

#include "app/hosts/Autostart.h"
#include "app/hosts/DesktopWallpaper.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>

namespace stardrift {

namespace {

// Adds the wallpaper subcommand, whose options the parser writes into one shared
// WallpaperArguments. The parse itself only stores a run; when that is called with the preferences
// path, it either changes the autostart entry or settles which window to draw on and starts the
// desktop host. Options that contradict each other are refused before either happens. The option
// pointers are set while the options are added and must be in place before the run, which uses
// their counts to tell what was given.
struct WallpaperArguments {
    WallpaperOptions options;
    std::string windowId, autostart;
    const CLI::Option* windowIdOption = nullptr;
    const CLI::Option* rootOption = nullptr;
    const CLI::Option* autostartOption = nullptr;
};

void AddWallpaperOptions(CLI::App& command, WallpaperArguments& a) {
    // The parser keeps references to these fields, so the arguments must stay at the same address
    // until the parse is over.
    a.windowIdOption = command.add_option(
        "--window-id", a.windowId,
        "Draw on this existing window instead (hexadecimal 0x... or decimal; default: $XSCREENSAVER_WINDOW "
        "when set, as a screen saver)");
    a.rootOption = command.add_flag("--root", a.options.root, "Draw on the root window itself");
    command.add_flag("--stats", a.options.stats,
                     "Print frame-time and memory statistics when it ends (SIGTERM or SIGINT)");
    // Whether it starts at login: set apart from drawing, which it then does not do.
    a.autostartOption =
        command
            .add_option(
                "--autostart", a.autostart,
                "on: start the desktop wallpaper at each login (an entry in "
                "$XDG_CONFIG_HOME/autostart, with this --prefs); off: remove that entry. Draws nothing")
            ->type_name("on|off");
}

// The window drawn on, from --window-id or else $XSCREENSAVER_WINDOW, into a.options; false
// after the line refusing it.
bool ReadWindowToDrawOn(WallpaperArguments& a, Log& log) {
    if (a.windowIdOption->count() > 0 && a.rootOption->count() > 0) {
        HostLine(log, "wallpaper: --window-id and --root both name where to draw; expected one of them");
        return false;
    }
    const char* saver = std::getenv("XSCREENSAVER_WINDOW");
    // The variable counts only when neither option was given and it is not empty, so --root or
    // --window-id on the command line overrides a screen saver's environment.
    const bool fromSaver = a.windowIdOption->count() == 0 && a.rootOption->count() == 0 && saver && *saver;
    if (a.windowIdOption->count() > 0 || fromSaver) {
        // Both sources go through the same parser, and the refusal names the one the bad id came
        // from.
        Result<std::uint32_t> id = ParseWindowId(fromSaver ? std::string(saver) : a.windowId);
        if (!id) {
            HostLine(log, std::string("wallpaper: ") +
                              (fromSaver ? "$XSCREENSAVER_WINDOW: " : "--window-id: ") + id.Error());
            return false;
        }
        a.options.windowId = *id;
        // True only for an id from the environment; the same id given with --window-id is drawn on
        // as an ordinary window.
        a.options.screenSaver = fromSaver;
    }
    return true;
}

int RunWallpaperCommand(WallpaperArguments& a, const std::string& prefsPath, std::ostream& out, Log& log) {
    // Comes before the window is read, so a bad $XSCREENSAVER_WINDOW cannot stop autostart from
    // being changed. The count decides rather than the text, so RunAutostart judges whatever value
    // was given.
    if (a.autostartOption->count() > 0) {
        if (a.windowIdOption->count() > 0 || a.rootOption->count() > 0 || a.options.stats) {
            HostLine(log, "wallpaper: --autostart only sets whether the wallpaper starts at login; "
                          "expected it without --window-id, --root or --stats");
            return kBadUsage;
        }
        return RunAutostart(a.autostart, prefsPath, out, log);
    }
    if (!ReadWindowToDrawOn(a, log)) {
        return kBadUsage;
    }
    a.options.prefs = prefsPath;
    return RunWallpaper(a.options, out, log);
}

} // namespace

void AddWallpaperCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run) {
    // Shared because the arguments outlive this function: the callback holds them through the
    // parse, then the stored run holds them until it is done.
    auto arguments = std::make_shared<WallpaperArguments>();
    CLI::App* command = cli.add_subcommand(
        "wallpaper",
        "Run as the desktop wallpaper (on Wayland where $WAYLAND_DISPLAY is set, else X11): behind "
        "every window, one surface per monitor");
    AddWallpaperOptions(*command, *arguments);
    command->callback([&run, &out, &log, arguments] {
        run = [&out, &log, arguments](const std::string& prefsPath) {
            return RunWallpaperCommand(*arguments, prefsPath, out, log);
        };
    });
}

} // namespace stardrift
