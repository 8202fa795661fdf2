// The settings commands over the settings table (settings/SettingsTable.h): a key finds its row,
// the row's kind says how a value is read from text, checked, shown and named in error lines, and
// the store's generic Load and Save do the rest. See SettingsCommands.h.
#include "app/SettingsCommands.h"

#include "settings/SettingsTable.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <variant>

namespace stardrift {

namespace {

std::string FormatFloat(float v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

std::string FormatColor(const Color& c) {
    return FormatFloat(c.r) + "," + FormatFloat(c.g) + "," + FormatFloat(c.b) + "," + FormatFloat(c.a);
}

// A value as get prints it: integers in decimal, booleans as true or false, colours as r,g,b,a.
std::string Format(const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "true" : "false";
    }
    return FormatColor(std::get<Color>(value));
}

// What a value of each kind must look like, for error lines; an index says its table too.
std::string Expected(const SettingDescriptor& s) {
    switch (s.kind) {
    case SettingKind::Index:
        return std::string("an index into the ") + s.table.name;
    case SettingKind::Count:
        return "a count of 0 or more";
    case SettingKind::Integer:
        return "a whole number";
    case SettingKind::Boolean:
        return "true, false, 1 or 0";
    case SettingKind::Colour:
    case SettingKind::GradientColour:
        break;
    }
    return "a colour r,g,b,a with each number from 0 to 1";
}

std::string KnownKeys(const AplicationSettings& record) {
    std::string keys;
    for (const SettingDescriptor& s : SettingsTable()) {
        keys += keys.empty() ? "" : ", ";
        keys += record.*s.key;
    }
    return keys;
}

bool Fail(App& app, const std::string& line) {
    HostLine(app.Ctx().GetLog(), line);
    return false;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "true" || text == "1") {
        return true;
    }
    if (text == "false" || text == "0") {
        return false;
    }
    return std::nullopt;
}

// "r,g,b,a": four numbers from 0 to 1, read without the process locale.
std::optional<Color> ParseColor(std::string_view text) {
    std::array<float, 4> c{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < c.size(); ++i) {
        const auto [next, ec] = std::from_chars(p, end, c[i], std::chars_format::fixed);
        if (ec != std::errc() || !(c[i] >= 0.0f && c[i] <= 1.0f)) {
            return std::nullopt;
        }
        p = next;
        if (i + 1 < c.size()) {
            if (p == end || *p != ',') {
                return std::nullopt;
            }
            ++p;
        }
    }
    if (p != end) {
        return std::nullopt;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

// Reads the value for s from text, checking an integer against its table or range; logs why not.
std::optional<SettingValue> ReadValue(App& app, const SettingDescriptor& s, const std::string& value) {
    const std::string head =
        "settings set " + app.Record().*s.key + ": \"" + value + "\" is not valid; expected ";
    switch (s.kind) {
    case SettingKind::Index: {
        // An empty collection (no star sets loaded) bounds nothing: the stored index waits for them.
        const auto parsed = ParseInt(value);
        const std::size_t n = TableSize(s, app.Record());
        const std::string range = n == 0 ? "0 or more" : "0.." + std::to_string(n - 1);
        if (!parsed || *parsed < 0 || (n > 0 && static_cast<std::size_t>(*parsed) >= n)) {
            Fail(app, head + Expected(s) + ", " + range);
            return std::nullopt;
        }
        return *parsed;
    }
    case SettingKind::Count:
    case SettingKind::Integer: {
        const auto parsed = ParseInt(value);
        if (!parsed || (s.kind == SettingKind::Count && *parsed < 0)) {
            Fail(app, head + Expected(s));
            return std::nullopt;
        }
        return *parsed;
    }
    case SettingKind::Boolean:
        if (const auto parsed = ParseBool(value)) {
            return *parsed;
        }
        break;
    case SettingKind::Colour:
    case SettingKind::GradientColour:
        if (const auto parsed = ParseColor(value)) {
            return *parsed;
        }
        break;
    }
    Fail(app, head + Expected(s));
    return std::nullopt;
}

int DurableOrFail(App& app, const char* command) {
    if (const Status written = app.Ctx().GetPrefs().WriteStatus(); !written) {
        HostLine(app.Ctx().GetLog(), std::string(command) + ": not saved: " + written.Error());
        return 1;
    }
    return 0;
}

const SettingDescriptor* SettingOrFail(App& app, const char* command, const std::string& key) {
    const SettingDescriptor* s = FindSetting(app.Record(), key);
    if (!s) {
        Fail(app, std::string(command) + ": unknown key \"" + key + "\"; expected one of " +
                      KnownKeys(app.Record()));
    }
    return s;
}

} // namespace

std::string SettingsKeyHelp() {
    // An index and a colour: the first of each in the table.
    const AplicationSettings record;
    const SettingDescriptor* index = nullptr;
    const SettingDescriptor* colour = nullptr;
    for (const SettingDescriptor& s : SettingsTable()) {
        if (!index && s.kind == SettingKind::Index) {
            index = &s;
        }
        if (!colour && s.kind == SettingKind::GradientColour) {
            colour = &s;
        }
    }
    return "Storage key, e.g. " + record.*index->key + " or " + record.*colour->key;
}

std::string SettingsValueHelp() {
    return "Index, count, true|false|1|0, or a colour r,g,b,a";
}

int SettingsList(App& app, std::ostream& out) {
    for (const StoredEntry& e : app.Ctx().GetPrefs().List()) {
        out << e.name << '\t' << e.rawValue << '\n';
    }
    return 0;
}

int SettingsGet(App& app, const std::string& key, std::ostream& out) {
    const SettingDescriptor* s = SettingOrFail(app, "settings get", key);
    if (!s) {
        return 2;
    }
    out << Format(app.Store().Load(*s));
    out << '\n';
    return 0;
}

int SettingsSet(App& app, const std::string& key, const std::string& value) {
    const SettingDescriptor* s = SettingOrFail(app, "settings set", key);
    if (!s) {
        return 2;
    }
    const auto v = ReadValue(app, *s, value);
    if (!v) {
        return 2;
    }
    app.Store().Save(*s, *v);
    return DurableOrFail(app, "settings set");
}

int SettingsReset(App& app) {
    app.Store().ResetSettings();
    return DurableOrFail(app, "settings reset");
}

} // namespace stardrift
