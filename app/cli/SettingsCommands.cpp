// The settings commands over the settings table (settings/SettingsTable.h): a key finds its row,
// the row's kind says how a value is read from text, checked, shown and named in error lines, and
// the store's generic Load and Save do the rest. What a reset leaves and what a save changes are
// read from the rows too. See SettingsCommands.h.
#include "app/cli/SettingsCommands.h"

#include "app/Echo.h"
#include "app/Hundredths.h"
#include "app/overlay/PlacePicker.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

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

// A value of s as get prints it: integers in decimal, degrees as decimals, booleans as true or
// false, colours as r,g,b,a.
std::string Format(const SettingDescriptor& s, const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return s.kind == SettingKind::Hundredths ? FormatHundredths(*i) : std::to_string(*i);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "true" : "false";
    }
    return FormatColor(std::get<Color>(value));
}

// What a value of s means to a person, as the panel shows it: an index's option label ("30 fps"),
// a place's degrees north or east ("52.52° N"); empty where the value says it already.
std::string Meaning(const SettingDescriptor& s, const SettingValue& value, const AplicationSettings& record) {
    const auto* i = std::get_if<std::int32_t>(&value);
    if (i && s.kind == SettingKind::Index) {
        const std::vector<std::string> labels = OptionLabels(s, record);
        return *i >= 0 && static_cast<std::size_t>(*i) < labels.size() ? labels[*i] : std::string();
    }
    if (i && s.kind == SettingKind::Hundredths) {
        return s.key == &AplicationSettings::Longitude ? LongitudeText(*i) : LatitudeText(*i);
    }
    return {};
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
    case SettingKind::Hundredths:
        return "degrees from " + FormatHundredths(s.range.min) + " to " + FormatHundredths(s.range.max);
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

bool Fail(SettingsSession& session, const std::string& line) {
    HostLine(session.GetLog(), line);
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

// Degrees as a decimal number, read without the process locale; infinities and NaN refused.
std::optional<double> ParseDegrees(std::string_view text) {
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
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
std::optional<SettingValue> ReadValue(SettingsSession& session, const SettingDescriptor& s,
                                      const std::string& value) {
    const std::string head =
        "settings set " + session.Record().*s.key + ": " + Echoed(value) + " is not valid; expected ";
    switch (s.kind) {
    case SettingKind::Index: {
        // An empty collection (no star sets loaded) bounds nothing: the stored index waits for them.
        const auto parsed = ParseInt(value);
        const std::size_t n = TableSize(s, session.Record());
        const std::string range = n == 0 ? "0 or more" : "0.." + std::to_string(n - 1);
        if (!parsed || *parsed < 0 || (n > 0 && static_cast<std::size_t>(*parsed) >= n)) {
            Fail(session, head + Expected(s) + ", " + range);
            return std::nullopt;
        }
        return *parsed;
    }
    case SettingKind::Count:
    case SettingKind::Integer: {
        const auto parsed = ParseInt(value);
        if (!parsed || (s.kind == SettingKind::Count && *parsed < 0)) {
            Fail(session, head + Expected(s));
            return std::nullopt;
        }
        return *parsed;
    }
    case SettingKind::Hundredths:
        // The range is checked on the degrees given, so 90.004 is refused rather than rounded in.
        if (const auto parsed = ParseDegrees(value);
            parsed && *parsed * 100.0 >= s.range.min && *parsed * 100.0 <= s.range.max) {
            return static_cast<std::int32_t>(std::lround(*parsed * 100.0));
        }
        break;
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
    Fail(session, head + Expected(s));
    return std::nullopt;
}

int DurableOrFail(SettingsSession& session, const char* command) {
    if (const Status written = session.Prefs().WriteStatus(); !written) {
        HostLine(session.GetLog(), std::string(command) + ": not saved: " + written.Error());
        return 1;
    }
    return 0;
}

// The row whose entry name (as list --raw shows it) is name, or null: "Fpsint" names Fps.
const SettingDescriptor* RowOfEntryName(const AplicationSettings& record, std::string_view name) {
    for (const SettingDescriptor& s : SettingsTable()) {
        const std::string& key = record.*s.key;
        if (name.size() > key.size() && name.starts_with(key) &&
            name.substr(key.size()) == EntrySuffix(s.kind)) {
            return &s;
        }
    }
    return nullptr;
}

const SettingDescriptor* SettingOrFail(SettingsSession& session, const char* command,
                                       const std::string& key) {
    const AplicationSettings& record = session.Record();
    const SettingDescriptor* s = FindSetting(record, key);
    if (!s) {
        const SettingDescriptor* entry = RowOfEntryName(record, key);
        const std::string hint = entry ? "did you mean " + record.*entry->key + "? " : "";
        Fail(session, std::string(command) + ": unknown key " + Echoed(key) + "; " + hint +
                          "expected one of " + KnownKeys(record));
    }
    return s;
}

// A gradient colour is stored with the fixed alpha: one line when the given one differs.
void SayWhenTheAlphaIsNotKept(SettingsSession& session, const std::string& key, const Color& given) {
    if (given.a == kGradientAlpha) {
        return;
    }
    HostLine(session.GetLog(), "settings set " + key + ": stored " +
                                   FormatColor({given.r, given.g, given.b, kGradientAlpha}) +
                                   ": the alpha is fixed at " + FormatFloat(kGradientAlpha) +
                                   " for this setting (" + FormatFloat(given.a) + " was given)");
}

// Degrees are kept in whole hundredths: one line when the given value had more to it.
void SayWhenTheDegreesAreRounded(SettingsSession& session, const SettingDescriptor& s,
                                 const std::string& given, std::int32_t stored) {
    // The text, not the double: 52.52 * 100 need not come out as 5252 exactly.
    const std::size_t point = given.find('.');
    const std::size_t last = given.find_last_not_of('0');
    if (point == std::string::npos || last == std::string::npos || last <= point + 2) {
        return;
    }
    HostLine(session.GetLog(),
             "settings set " + session.Record().*s.key + ": stored " + FormatHundredths(stored) +
                 ": this setting keeps whole hundredths of a degree (" + Echoed(given) + " was given)");
}

std::string Join(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        joined += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        joined += names[i];
    }
    return joined;
}

bool IsStored(const std::vector<StoredEntry>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const StoredEntry& e) { return e.name == name; });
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
    return "Index, count, degrees, true|false|1|0, or a colour r,g,b,a";
}

std::string SettingsResetHelp() {
    const AplicationSettings record;
    std::vector<std::string> leftAlone, unstored;
    std::string entryOnly;
    for (const SettingDescriptor& s : SettingsTable()) {
        if (s.reset == SettingReset::LeftAlone) {
            leftAlone.push_back(record.*s.key);
        } else if (s.reset == SettingReset::Unstored) {
            unstored.push_back(record.*s.key);
        } else if (s.write == SettingWrite::EntryOnly) {
            entryOnly += "; " + record.*s.key + "'s entry is stored as " +
                         Format(s, SettingDefault(s, record)) + " without changing the running " +
                         (s.kind == SettingKind::Count ? "count" : "value");
        }
    }
    std::string help = "Return every setting to its default";
    if (!leftAlone.empty()) {
        help += ", except " + Join(leftAlone) + ", which are left as they are";
    }
    help += entryOnly;
    if (!unstored.empty()) {
        help += "; " + Join(unstored) + " lose their entries, so the place follows the time zone again";
    }
    return help;
}

int SettingsList(SettingsSession& session, std::ostream& out) {
    const std::vector<StoredEntry> entries = session.Prefs().List();
    const AplicationSettings& record = session.Record();
    out << "NAME\tVALUE\tDEFAULT\tSTORED\tMEANING\n";
    for (const SettingDescriptor& s : SettingsTable()) {
        const std::string& key = record.*s.key;
        const SettingValue value = session.Store().Load(s);
        out << key << '\t' << Format(s, value) << '\t' << Format(s, SettingDefault(s, record)) << '\t'
            << (IsStored(entries, key + std::string(EntrySuffix(s.kind))) ? "yes" : "no") << '\t'
            << Meaning(s, value, record) << '\n';
    }
    return 0;
}

int SettingsListRaw(SettingsSession& session, std::ostream& out) {
    for (const StoredEntry& e : session.Prefs().List()) {
        out << e.name << '\t' << e.rawValue << '\n';
    }
    return 0;
}

int SettingsGet(SettingsSession& session, const std::string& key, std::ostream& out) {
    const SettingDescriptor* s = SettingOrFail(session, "settings get", key);
    if (!s) {
        return 2;
    }
    out << Format(*s, session.Store().Load(*s));
    out << '\n';
    return 0;
}

int SettingsSet(SettingsSession& session, const std::string& key, const std::string& value) {
    const SettingDescriptor* s = SettingOrFail(session, "settings set", key);
    if (!s) {
        return 2;
    }
    const auto v = ReadValue(session, *s, value);
    if (!v) {
        return 2;
    }
    session.Store().Save(*s, *v);
    if (s->kind == SettingKind::GradientColour) {
        SayWhenTheAlphaIsNotKept(session, key, std::get<Color>(*v));
    }
    if (s->kind == SettingKind::Hundredths) {
        SayWhenTheDegreesAreRounded(session, *s, value, std::get<std::int32_t>(*v));
    }
    return DurableOrFail(session, "settings set");
}

int SettingsReset(SettingsSession& session) {
    session.Store().ResetSettings();
    return DurableOrFail(session, "settings reset");
}

} // namespace stardrift
