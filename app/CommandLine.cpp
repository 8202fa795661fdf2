// The command line: CLI11 for parsing, then one command on an app assembled over the real
// backends (SQLite store, system clock and random source). See CommandLine.h.
#include "app/CommandLine.h"

#include "app/App.h"
#include "app/SettingsCommands.h"
#include "platform/os/OsServices.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <sstream>

namespace stardrift {

namespace {

// Turns the arguments into one stored function and then runs it on a freshly built app. Parsing
// only chooses the command, and the Runtime is made after it has succeeded, so a help request or a
// usage error never opens the preference store. The function's result becomes the exit status.
constexpr ScreenSize kScreenUntilAHostSaysOtherwise{1080, 2340};

// The outside world of one run, over the real backends.
struct Runtime {
    SystemWallClock clock;
    SystemRandom random;
    SqlitePreferenceStore prefs;
    // Declared last because it keeps pointers to the three members above: it is built after them
    // and destroyed before them.
    App app;

    // An empty path means that --prefs was not given. The services not listed keep their defaults,
    // so the app uses its own resting sensors and has no host.
    Runtime(const std::string& prefsPath, Log& log)
        : prefs(prefsPath.empty() ? DefaultPrefsPath() : std::filesystem::path(prefsPath), log),
          app(AppServices{&log, &clock, &random, &prefs}, kScreenUntilAHostSaysOtherwise) {}
};

// Without a renderer, running the app means one frame: it loads and applies the stored settings.
int RunOneFrame(App& app, std::ostream& out) {
    // The step lasts one frame at the rate set before the settings are loaded: a rate of 30 gives
    // about 0.033 seconds.
    app.Step(1.0f / static_cast<float>(app.Ctx().render.targetFrameRate));
    return SettingsList(app, out);
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, Log& log) {
    CLI::App cli{"stardrift: an animated 3D live wallpaper", "stardrift"};
    cli.fallthrough(); // --prefs may follow a subcommand
    std::string prefsPath;
    cli.add_option("--prefs", prefsPath, "Preference store file (default: $XDG_CONFIG_HOME/stardrift/prefs.db)");

    // Stays in place when no subcommand is named; the callbacks below replace it during the parse.
    std::function<int(App&)> command = [&out](App& app) { return RunOneFrame(app, out); };

    CLI::App* settings = cli.add_subcommand("settings", "List, read, change or reset the stored settings");
    // Exactly one subcommand is needed, so a bare "settings" is a parse error and ends with status
    // 2.
    settings->require_subcommand(1);
    settings->add_subcommand("list", "Print every stored entry as NAME<TAB>VALUE, sorted by name")->callback([&] {
        command = [&out](App& app) { return SettingsList(app, out); };
    });
    // Shared by get and set, of which one run can choose only one. The commands hold them by
    // reference, which works because they run before this function returns.
    std::string key, value;
    CLI::App* get = settings->add_subcommand("get", "Print one setting, decoded, by its storage key");
    get->add_option("KEY", key, "Storage key, e.g. Fps or Color1")->required();
    get->callback([&] { command = [&](App& app) { return SettingsGet(app, key, out); }; });
    CLI::App* set = settings->add_subcommand("set", "Save one setting by its storage key");
    set->add_option("KEY", key, "Storage key, e.g. Fps or Color1")->required();
    set->add_option("VALUE", value, "Index, count, true|false|1|0, or a colour r,g,b,a")->required();
    set->callback([&] { command = [&](App& app) { return SettingsSet(app, key, value); }; });
    settings->add_subcommand("reset", "Return every setting to its default")->callback([&] {
        command = [](App& app) { return SettingsReset(app); };
    });

    std::vector<const char*> argv;
    for (const std::string& a : args) {
        // These pointers borrow the strings in args, which must stay unchanged until the parse is
        // over.
        argv.push_back(a.c_str());
    }
    try {
        // CallForHelp derives from ParseError, so its handler has to come first or the general one
        // would take it.
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& help) {
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        // CLI11 also throws for requests that are no error, with exit code 0; their text goes to
        // out, while a real error becomes one log line and status 2.
        if (error.get_exit_code() == 0) {
            std::ostringstream text;
            cli.exit(error, text, text);
            out << text.str();
            return 0;
        }
        HostLine(log, std::string(error.what()) + "; see stardrift --help");
        return 2;
    }

    Runtime runtime(prefsPath, log);
    // The app has run no frame yet, so a command that needs the settings loaded has to step it, as
    // RunOneFrame does.
    return command(runtime.app);
}

} // namespace stardrift
