// The settings commands: a table of the fourteen storage keys, each with how its value is read
// from text, checked against its table, saved and shown. See SettingsCommands.h.
#include "app/SettingsCommands.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace stardrift {

namespace {

enum class Kind { Index, Count, Integer, Boolean, Colour };

// A value read from the command line; only the member of the setting's kind is meaningful.
struct Value {
    std::int32_t i = 0;
    bool b = false;
    Color c;
};

std::string FormatFloat(float v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

std::string FormatColor(const Color& c) {
    return FormatFloat(c.r) + "," + FormatFloat(c.g) + "," + FormatFloat(c.b) + "," + FormatFloat(c.a);
}

std::string FormatBool(bool b) {
    return b ? "true" : "false";
}

struct Setting {
    const char* key;
    Kind kind;
    const char* what; // for error lines: what the value means
    // Number of entries an index may select from (Kind::Index only).
    std::function<std::size_t(const App&)> tableSize;
    // The stored value decoded by the store's load rule, as text.
    std::function<std::string(App&)> show;
    // The matching save operation.
    std::function<void(AppSettings&, const Value&)> save;
};

constexpr const char* kBoolean = "true, false, 1 or 0";
constexpr const char* kColour = "a colour r,g,b,a with each number from 0 to 1";

std::vector<Setting> Settings() {
    using S = AplicationSettings;
    auto size = [](auto member) {
        return [member](const App& app) { return (app.Record().*member).size(); };
    };
    auto showInt = [](std::string S::*key, std::int32_t S::*def) {
        return [key, def](App& app) {
            return std::to_string(app.Store().LoadInt(app.Record().*key, app.Record().*def));
        };
    };
    auto showBool = [](std::string S::*key, bool S::*def) {
        return [key, def](App& app) {
            return FormatBool(app.Store().LoadBool(app.Record().*key, app.Record().*def));
        };
    };
    auto showGradient = [](std::string S::*key, ColorVariable* S::*variable) {
        return [key, variable](App& app) {
            const S& r = app.Record();
            return FormatColor(app.Store().LoadGradientColor(r.*key, (r.*variable)->Value()));
        };
    };
    return {
        {"Fps", Kind::Index, "an index into the frame-rate table", size(&S::fpsDATA),
         showInt(&S::Fps, &S::fpsDef), [](AppSettings& st, const Value& v) { st.SaveFPS(v.i); }},
        {"GraphicQuality", Kind::Index, "an index into the render-quality table",
         size(&S::graphicQualityDATA), showInt(&S::GraphicQuality, &S::graphicQualityDef),
         [](AppSettings& st, const Value& v) { st.SaveGraphicQuality(v.i); }},
        {"Gyroscope",
         Kind::Boolean,
         kBoolean,
         {},
         showBool(&S::Gyroscope, &S::gyroscopeDef),
         [](AppSettings& st, const Value& v) { st.SaveGyroscope(v.b); }},
        {"GyroscopeSpeed", Kind::Index, "an index into the parallax-strength table",
         size(&S::gyroscopeSpeedDATA), showInt(&S::GyroscopeSpeed, &S::gyroscopeSpeedDef),
         [](AppSettings& st, const Value& v) { st.SaveGyroscopeSpeed(v.i); }},
        {"RandomTimer", Kind::Index, "an index into the random-period table", size(&S::randomTimerDATA),
         showInt(&S::RandomTimer, &S::randomTimerDef),
         [](AppSettings& st, const Value& v) { st.SaveRandomTimer(v.i); }},
        {"RateCount",
         Kind::Count,
         "a count of 0 or more",
         {},
         showInt(&S::RateCount, &S::rateCountDef),
         [](AppSettings& st, const Value& v) { st.SaveRateCount(v.i); }},
        {"RandomStarsType",
         Kind::Boolean,
         kBoolean,
         {},
         showBool(&S::RandomStarsType, &S::randomStarsTypeDef),
         [](AppSettings& st, const Value& v) { st.SaveRandomStarsType(v.b); }},
        {"ShakePhone",
         Kind::Boolean,
         kBoolean,
         {},
         showBool(&S::ShakePhone, &S::shakePhoneDef),
         [](AppSettings& st, const Value& v) { st.SaveShakePhone(v.b); }},
        {"BackgroundColor",
         Kind::Colour,
         kColour,
         {},
         [](App& app) {
             const S& r = app.Record();
             return FormatColor(app.Store().LoadColor(r.BackgroundColor, r.backgroundColorDef->Value()));
         },
         [](AppSettings& st, const Value& v) { st.SaveBackgroundColor(v.c); }},
        {"UseInRandom",
         Kind::Integer,
         "a whole number",
         {},
         showInt(&S::UseInRandom, &S::useInRandomDef),
         [](AppSettings& st, const Value& v) { st.SaveUseInRandom(v.i); }},
        {"StarsType", Kind::Index, "an index into the star-set collection",
         [](const App& app) { return app.Record().starsDATA->Count(); },
         showInt(&S::StarsType, &S::starsTypeDef),
         [](AppSettings& st, const Value& v) { st.SaveStarsType(v.i); }},
        {"SpeedCamera", Kind::Index, "an index into the camera-speed table", size(&S::speedCameraDATA),
         showInt(&S::SpeedCamera, &S::speedCameraDef),
         [](AppSettings& st, const Value& v) { st.SaveSpeedCamera(v.i); }},
        {"Color1",
         Kind::Colour,
         kColour,
         {},
         showGradient(&S::Color1, &S::color1),
         [](AppSettings& st, const Value& v) { st.SaveColor1(v.c); }},
        {"Color2",
         Kind::Colour,
         kColour,
         {},
         showGradient(&S::Color2, &S::color2),
         [](AppSettings& st, const Value& v) { st.SaveColor2(v.c); }},
    };
}

std::string KnownKeys() {
    std::string keys;
    for (const Setting& s : Settings()) {
        keys += keys.empty() ? "" : ", ";
        keys += s.key;
    }
    return keys;
}

std::optional<Setting> FindSetting(const std::string& key) {
    for (Setting& s : Settings()) {
        if (key == s.key) {
            return s;
        }
    }
    return std::nullopt;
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

// Reads an integer value for s, checking it against its table or range.
std::optional<std::int32_t> ReadInteger(App& app, const Setting& s, const std::string& value) {
    const auto parsed = ParseInt(value);
    const std::string head = std::string("settings set ") + s.key + ": ";
    if (s.kind == Kind::Index) {
        // An empty collection (no star sets loaded) bounds nothing: the stored index waits for them.
        const std::size_t n = s.tableSize(app);
        const std::string range = n == 0 ? "0 or more" : "0.." + std::to_string(n - 1);
        if (!parsed || *parsed < 0 || (n > 0 && static_cast<std::size_t>(*parsed) >= n)) {
            Fail(app, head + "\"" + value + "\" is not valid; expected " + s.what + ", " + range);
            return std::nullopt;
        }
    } else if (!parsed || (s.kind == Kind::Count && *parsed < 0)) {
        Fail(app, head + "\"" + value + "\" is not valid; expected " + s.what);
        return std::nullopt;
    }
    return parsed;
}

int DurableOrFail(App& app, const char* command) {
    if (const Status written = app.Ctx().GetPrefs().WriteStatus(); !written) {
        HostLine(app.Ctx().GetLog(), std::string(command) + ": not saved: " + written.Error());
        return 1;
    }
    return 0;
}

std::optional<Setting> SettingOrFail(App& app, const char* command, const std::string& key) {
    auto s = FindSetting(key);
    if (!s) {
        Fail(app, std::string(command) + ": unknown key \"" + key + "\"; expected one of " + KnownKeys());
    }
    return s;
}

} // namespace

int SettingsList(App& app, std::ostream& out) {
    for (const StoredEntry& e : app.Ctx().GetPrefs().List()) {
        out << e.name << '\t' << e.rawValue << '\n';
    }
    return 0;
}

int SettingsGet(App& app, const std::string& key, std::ostream& out) {
    const auto s = SettingOrFail(app, "settings get", key);
    if (!s) {
        return 2;
    }
    out << s->show(app);
    out << '\n';
    return 0;
}

int SettingsSet(App& app, const std::string& key, const std::string& value) {
    const auto s = SettingOrFail(app, "settings set", key);
    if (!s) {
        return 2;
    }
    Value v;
    const std::string head =
        std::string("settings set ") + s->key + ": \"" + value + "\" is not valid; expected ";
    switch (s->kind) {
    case Kind::Index:
    case Kind::Count:
    case Kind::Integer: {
        const auto parsed = ReadInteger(app, *s, value);
        if (!parsed) {
            return 2;
        }
        v.i = *parsed;
        break;
    }
    case Kind::Boolean: {
        const auto parsed = ParseBool(value);
        if (!parsed) {
            Fail(app, head + s->what);
            return 2;
        }
        v.b = *parsed;
        break;
    }
    case Kind::Colour: {
        const auto parsed = ParseColor(value);
        if (!parsed) {
            Fail(app, head + s->what);
            return 2;
        }
        v.c = *parsed;
        break;
    }
    }
    s->save(app.Store(), v);
    return DurableOrFail(app, "settings set");
}

int SettingsReset(App& app) {
    app.Store().ResetSettings();
    return DurableOrFail(app, "settings reset");
}

} // namespace stardrift
