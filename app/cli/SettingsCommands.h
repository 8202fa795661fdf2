// The `stardrift settings` commands: list, get, set and reset, each going through the settings
// store's own operations in a settings session, so the command line stores exactly what the
// overlay would. Output goes to out; errors, and what the program did to a value it was given,
// are one host line each on the session's log. Return values are exit statuses: 0 done, 1 not
// saved durably, 2 bad key or value.
#pragma once

#include "app/cli/SettingsSession.h"

#include <ostream>
#include <string>

namespace stardrift {

// The header line "NAME\tVALUE\tDEFAULT\tSTORED\tMEANING", then every setting in table order:
// its key, its value and default as get shows them, "yes" or "no" for whether its entry is
// stored, and what the value means as the panel shows it (an index's option label, a place's
// "52.52° N"; empty for the others). Scripts that read the first four columns keep them.
int SettingsList(SettingsSession& session, std::ostream& out);
// Every stored entry as NAME<TAB>VALUE, sorted by name, values raw as stored.
int SettingsListRaw(SettingsSession& session, std::ostream& out);
// One setting by its storage key, decoded by the store's load rule.
int SettingsGet(SettingsSession& session, const std::string& key, std::ostream& out);
// Saves one setting by its storage key through the matching save operation; says so when the
// store does not keep the value as given (a gradient colour's alpha).
int SettingsSet(SettingsSession& session, const std::string& key, const std::string& value);
// Saves the default of every setting a reset covers (see SettingsResetHelp).
int SettingsReset(SettingsSession& session);

// The help lines of the KEY and VALUE arguments and of the reset, for the command-line parser.
std::string SettingsKeyHelp();
std::string SettingsValueHelp();
std::string SettingsResetHelp();

} // namespace stardrift
