// The `stardrift settings` commands: list, get, set and reset, each going through the settings
// store's own operations in an assembled app, so the command line stores exactly what the
// overlay would. Output goes to out; errors are one host line on the log naming what was
// expected. Return values are exit statuses: 0 done, 1 not saved durably, 2 bad key or value.
#pragma once

#include "app/App.h"

#include <ostream>
#include <string>

namespace stardrift {

// Every stored entry as NAME<TAB>VALUE, sorted by name, values raw as stored.
int SettingsList(App& app, std::ostream& out);
// One setting by its storage key, decoded by the store's load rule.
int SettingsGet(App& app, const std::string& key, std::ostream& out);
// Saves one setting by its storage key through the matching save operation.
int SettingsSet(App& app, const std::string& key, const std::string& value);
// Returns every setting to its default and reapplies the scene.
int SettingsReset(App& app);

// The help lines of the KEY and VALUE arguments, for the command-line parser.
std::string SettingsKeyHelp();
std::string SettingsValueHelp();

} // namespace stardrift
