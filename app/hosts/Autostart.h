// Autostart: starting the desktop wallpaper at login, as `stardrift wallpaper --autostart on|off`
// sets it. On writes an XDG autostart entry, $XDG_CONFIG_HOME/autostart/stardrift-wallpaper.desktop
// (~/.config/autostart by default), that runs this program's own file by its absolute path; off
// removes it. Nothing else is installed for it: login starts no wallpaper until a user asks.
#pragma once

#include "platform/Log.h"
#include "platform/Result.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

// <config home>/autostart/stardrift-wallpaper.desktop.
std::filesystem::path AutostartEntryPath();

// A command as a desktop entry's Exec value: each word quoted where the entry format reserves
// one of its characters, field codes' % doubled, then escaped as the entry's string values are.
std::string DesktopExec(const std::vector<std::string>& command);

// The autostart entry's whole text for command.
std::string AutostartEntry(const std::vector<std::string>& command);

// Runs `wallpaper --autostart VALUE`: value "on" or "off"; prefs, when not empty, is the store
// the started wallpaper is to use. Prints what it did on out and returns 0; a value other than
// on or off is a line on log and 2; a file that cannot be written or removed, a line and 1.
int RunAutostart(std::string_view value, const std::string& prefs, std::ostream& out, Log& log);

} // namespace stardrift
