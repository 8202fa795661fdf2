// `stardrift settings`: one subcommand chosen by the parse, then run on a settings session over
// the real backends. See SettingsCommandLine.h.
#include "app/cli/SettingsCommandLine.h"

#include "app/App.h"
#include "app/cli/LineCap.h"
#include "app/cli/SettingsCommands.h"
#include "app/cli/SettingsSession.h"
#include "app/starsets/AssetsDir.h"
#include "app/starsets/StarSetFiles.h"
#include "backends/os/OsServices.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>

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
    SystemWallClock clock;
    SystemRandom random;
    SqlitePreferenceStore prefs;
    SettingsSession session;

    Runtime(const std::string& prefsPath, Log& log)
        : prefs(prefsPath.empty() ? DefaultPrefsPath() : std::filesystem::path(prefsPath), log),
          session(WithSystemPlace(AppServices{&log, &clock, &random, &prefs}, log), StarSetsToCount(log)) {}
};

// What the parse leaves: the chosen subcommand's work on a session, and its arguments.
struct SettingsArguments {
    std::function<int(SettingsSession&)> command;
    bool raw = false;
    std::string key, value;
};

void AddSettingsSubcommands(CLI::App& settings, std::ostream& out, SettingsArguments& a) {
    CLI::App* list = settings.add_subcommand(
        "list",
        "Print every setting as NAME<TAB>VALUE<TAB>DEFAULT<TAB>STORED<TAB>MEANING under a header line");
    list->add_flag("--raw", a.raw,
                   "Print the stored entries as they are instead: NAME<TAB>VALUE, sorted by name");
    list->callback([&out, &a] {
        a.command = [&out, &a](SettingsSession& s) {
            return a.raw ? SettingsListRaw(s, out) : SettingsList(s, out);
        };
    });
    CLI::App* get = settings.add_subcommand("get", "Print one setting, decoded, by its storage key");
    get->add_option("KEY", a.key, SettingsKeyHelp())->required();
    get->callback(
        [&out, &a] { a.command = [&out, &a](SettingsSession& s) { return SettingsGet(s, a.key, out); }; });
    CLI::App* set = settings.add_subcommand("set", "Save one setting by its storage key");
    set->add_option("KEY", a.key, SettingsKeyHelp())->required();
    set->add_option("VALUE", a.value, SettingsValueHelp())->required();
    set->callback([&a] { a.command = [&a](SettingsSession& s) { return SettingsSet(s, a.key, a.value); }; });
    settings.add_subcommand("reset", SettingsResetHelp())->callback([&a] {
        a.command = [](SettingsSession& s) { return SettingsReset(s); };
    });
}

} // namespace

void AddSettingsCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run) {
    auto arguments = std::make_shared<SettingsArguments>();
    CLI::App* settings = cli.add_subcommand("settings", "List, read, change or reset the stored settings");
    settings->require_subcommand(1);
    AddSettingsSubcommands(*settings, out, *arguments);
    // The chosen subcommand's work is looked up when run, after every callback of the parse.
    settings->callback([&run, &log, arguments] {
        run = [&log, arguments](const std::string& prefsPath) {
            Runtime runtime(prefsPath, log);
            return arguments->command(runtime.session);
        };
    });
}

} // namespace stardrift
