// SettingsTable: the one table of user settings. A row says, for one setting, its storage key, its
// kind, where its shared variable, default and value table sit in the record, which asset backs
// the variable, how the store's load, save and reset treat it, the widget the settings panel shows
// it with (its label and its options' labels) and the scene handler that applies a new value. The
// store (Init, ResetSettings, every save), the assets' assembly, the overlay (its widgets, their
// saves, their shown values), the live-settings applier, the settings command and the tests read
// these rows and nothing else, so a new setting is its record fields, its asset, one row here and
// its label texts.
// Row order is the load order that listeners observe: never reorder rows. Header only, so the
// record's readers (scene/, ui/) can assemble a record without the store.
#pragma once

#include "settings/AplicationSettings.h"
#include "settings/SettingLabels.h"
#include "settings/SettingsAssets.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stardrift {

// What a setting holds, and so its entry: "<key>int", "<key>bool" or "<key>Color".
enum class SettingKind {
    Index,          // an index into the row's value table; "<key>int"
    Count,          // a count of 0 or more; "<key>int"
    Integer,        // any whole number; "<key>int"
    Hundredths,     // degrees as whole hundredths within the row's range; "<key>int"
    Boolean,        // "<key>bool", the text "1" or "0"
    Colour,         // a colour document; "<key>Color"
    GradientColour, // a colour document; its alpha is forced to kGradientAlpha whenever it is saved
};

// Whether the row's value is an int32 (its variable an IntVariable, its fields ints).
constexpr bool HoldsInteger(SettingKind kind) {
    return kind == SettingKind::Index || kind == SettingKind::Count || kind == SettingKind::Integer ||
           kind == SettingKind::Hundredths;
}

// The alpha every save of a GradientColour row stores, whatever alpha it was given.
inline constexpr float kGradientAlpha = 0.8f;

// The suffix of a row's entry name after its storage key: "int", "bool" or "Color".
constexpr std::string_view EntrySuffix(SettingKind kind) {
    switch (kind) {
    case SettingKind::Boolean:
        return "bool";
    case SettingKind::Colour:
    case SettingKind::GradientColour:
        return "Color";
    case SettingKind::Index:
    case SettingKind::Count:
    case SettingKind::Integer:
    case SettingKind::Hundredths:
        break;
    }
    return "int";
}

// A setting's value: the int32 for Index, Count, Integer and Hundredths, bool for Boolean, Color for both
// colour kinds.
using SettingValue = std::variant<std::int32_t, bool, Color>;

// When the store's Init loads a row.
enum class SettingLoad {
    InOrder,        // in row order, by the load rule of its kind (defaults where nothing is stored)
    AfterTheOthers, // once every InOrder row is loaded, by the gradient rule (LoadGradientColor)
    Last,           // once the gradient colours are loaded, in row order, by the load rule of its kind
};

// What ResetSettings does to the row: saves its default; leaves it alone; or removes its entry
// and sets its variable to the default, so it follows what the default follows again (the
// place: the time zone, whichever it is at the next start).
enum class SettingReset { ToDefault, LeftAlone, Unstored };

// What a save of the row writes: the variable and then the entry, or the entry alone (the
// variable then keeps its value until the next start).
enum class SettingWrite { VariableThenEntry, EntryOnly };

// How the settings panel shows a row.
enum class SettingWidgetKind {
    None,         // not shown (a counter, a value nothing edits)
    Dropdown,     // a list of the row's option labels; Index rows
    Slider,       // whole steps over an Index row's table or a Hundredths row's range
    Toggle,       // Boolean rows
    ColourPicker, // three channel sliders and a swatch in the colours window; colour rows
};

// Which wording labels an Index row's options (SettingLabels.h). Named rather than pointed at:
// a function's address is no constant where the sanitizers keep null checks, and the table's
// checks run when compiling.
enum class OptionWording { None, FrameRates, Qualities, TiltStrengths, Periods, DriftSpeeds, StarSets };

// A row's widget: its element names and where it sits, its label, its options' labels.
struct SettingWidget {
    SettingWidgetKind kind = SettingWidgetKind::None;
    int line = 0;                // the panel's line from the top; a picker's place among the pickers
    const char* row = nullptr;   // the line's element, holding the label: "fpsRow"; none for a picker
    const char* name = nullptr;  // the widget's element: "fpsDropdown"
    const char* label = nullptr; // "Frame rate"
    const char* value = nullptr; // the element beside a place slider that shows its value
    OptionWording options = OptionWording::None; // every Index row's, shown or not
};

// What applies a row's new value to the scene where its variable's own listeners do not: the
// scene controller's or the parallax's operation of that name (app/SceneAppliers.cpp). None for
// the rows the scene picks up by itself (the gradient colours' listeners act; the components read
// gyroscope and shake when they need them; a desktop host reads BatteryFps each frame) or never
// shows.
enum class SceneHandler {
    None,
    SetFPS,
    SetQuality,
    SetSpeedGyro,
    InitRandom,
    OnRandomStarsType,
    SetBackgroundColor,
    SetStars,
    SetSpeedCamera,
};

// The record's fields of an integer or boolean setting, and the asset its variable points at.
template <typename T> struct SettingFields {
    SharedVariable<T>* AplicationSettings::*variable = nullptr; // assembled
    T AplicationSettings::*def = nullptr;
    SharedVariable<T> SettingsAssets::*asset = nullptr;
};

// The record's fields of a colour setting: its default is the value of a variable of its own.
struct ColorSettingFields {
    ColorVariable* AplicationSettings::*variable = nullptr; // assembled
    ColorVariable* AplicationSettings::*def = nullptr;      // assembled
    ColorVariable SettingsAssets::*asset = nullptr;
    ColorVariable SettingsAssets::*defAsset = nullptr;
};

// What an Index setting selects from: one of the three kinds of value table, named for error lines.
struct SettingTable {
    const char* name = nullptr; // "frame-rate table": an index into the frame-rate table
    std::vector<std::int32_t> AplicationSettings::*ints = nullptr;
    std::vector<float> AplicationSettings::*floats = nullptr;
    TemplateCollection* AplicationSettings::*templates = nullptr; // assembled
    TemplateCollection SettingsAssets::*templatesAsset = nullptr;
};

// The closed range of a Hundredths row, in hundredths: {-9000, 9000} is -90 to 90 degrees.
struct SettingRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
};

// One row. Only the fields of the row's kind are set: ints for Index, Count, Integer and
// Hundredths, bools for Boolean, colors for the colour kinds, table for Index, range for Hundredths;
// widget.options for every Index row.
struct SettingDescriptor {
    std::string AplicationSettings::*key = nullptr;
    SettingKind kind = SettingKind::Integer;
    SettingFields<std::int32_t> ints{};
    SettingFields<bool> bools{};
    ColorSettingFields colors{};
    SettingTable table{};
    SettingRange range{};
    SettingLoad load = SettingLoad::InOrder;
    SettingReset reset = SettingReset::ToDefault;
    SettingWrite write = SettingWrite::VariableThenEntry;
    SettingWidget widget{};
    SceneHandler apply = SceneHandler::None;
};

namespace settings_table {

using R = AplicationSettings;
using A = SettingsAssets;
using K = SettingKind;
using W = SettingWidgetKind;
using H = SceneHandler;
using L = OptionWording;

inline constexpr SettingDescriptor kRows[] = {
    {.key = &R::Fps,
     .kind = K::Index,
     .ints = {&R::fps, &R::fpsDef, &A::fps},
     .table = {.name = "frame-rate table", .ints = &R::fpsDATA},
     .widget = {W::Dropdown, 2, "fpsRow", "fpsDropdown", "Frame rate", nullptr, L::FrameRates},
     .apply = H::SetFPS},
    {.key = &R::GraphicQuality,
     .kind = K::Index,
     .ints = {&R::graphicQuality, &R::graphicQualityDef, &A::graphicQuality},
     .table = {.name = "render-quality table", .ints = &R::graphicQualityDATA},
     .widget = {W::Dropdown, 4, "qualityRow", "qualityDropdown", "Quality", nullptr, L::Qualities},
     .apply = H::SetQuality},
    {.key = &R::Gyroscope,
     .kind = K::Boolean,
     .bools = {&R::gyroscope, &R::gyroscopeDef, &A::gyroscope},
     .widget = {W::Toggle, 8, "gyroscopeRow", "gyroscopeToggle", "Follow the gyroscope"}},
    {.key = &R::GyroscopeSpeed,
     .kind = K::Index,
     .ints = {&R::gyroscopeSpeed, &R::gyroscopeSpeedDef, &A::gyroscopeSpeed},
     .table = {.name = "parallax-strength table", .ints = &R::gyroscopeSpeedDATA},
     .widget = {W::Slider, 7, "gyroSpeedRow", "gyroSpeedSlider", "Tilt strength", nullptr, L::TiltStrengths},
     .apply = H::SetSpeedGyro},
    {.key = &R::RandomTimer,
     .kind = K::Index,
     .ints = {&R::randomTimer, &R::randomTimerDef, &A::randomTimer},
     .table = {.name = "random-period table", .ints = &R::randomTimerDATA},
     .widget = {W::Dropdown, 6, "randomTimerRow", "randomTimerDropdown", "Change every", nullptr, L::Periods},
     .apply = H::InitRandom},
    // The counter's own listener writes it while counting; a save only records the count.
    {.key = &R::RateCount,
     .kind = K::Count,
     .ints = {&R::rateCount, &R::rateCountDef, &A::rateCount},
     .write = SettingWrite::EntryOnly},
    {.key = &R::RandomStarsType,
     .kind = K::Boolean,
     .bools = {&R::randomStarsType, &R::randomStarsTypeDef, &A::randomStarsType},
     .widget = {W::Toggle, 10, "randomRow", "randomToggle", "Change stars by themselves"},
     .apply = H::OnRandomStarsType},
    {.key = &R::ShakePhone,
     .kind = K::Boolean,
     .bools = {&R::shakePhone, &R::shakePhoneDef, &A::shakePhone},
     .widget = {W::Toggle, 9, "shakeRow", "shakeToggle", "Shake to change stars"}},
    {.key = &R::BackgroundColor,
     .kind = K::Colour,
     .colors = {&R::backgroundColor, &R::backgroundColorDef, &A::backgroundColor, &A::backgroundColorDef},
     .widget = {W::ColourPicker, 1, nullptr, "backgroundPicker", "Background"},
     .apply = H::SetBackgroundColor},
    {.key = &R::UseInRandom,
     .kind = K::Integer,
     .ints = {&R::useInRandom, &R::useInRandomDef, &A::useInRandom}},
    {.key = &R::StarsType,
     .kind = K::Index,
     .ints = {&R::starsType, &R::starsTypeDef, &A::starsType},
     .table = {.name = "star-set collection", .templates = &R::starsDATA, .templatesAsset = &A::starsDATA},
     .widget = {W::Dropdown, 1, "starsRow", "starsDropdown", "Stars", nullptr, L::StarSets},
     .apply = H::SetStars},
    {.key = &R::SpeedCamera,
     .kind = K::Index,
     .ints = {&R::speedCamera, &R::speedCameraDef, &A::speedCamera},
     .table = {.name = "camera-speed table", .floats = &R::speedCameraDATA},
     .widget = {W::Dropdown, 5, "speedRow", "speedDropdown", "Drift speed", nullptr, L::DriftSpeeds},
     .apply = H::SetSpeedCamera},
    // The gradient colours are the user's own mix: a reset keeps them, and a missing or broken
    // entry keeps what the variable holds.
    {.key = &R::Color1,
     .kind = K::GradientColour,
     .colors = {&R::color1, &R::color1Def, &A::color1, &A::color1Def},
     .load = SettingLoad::AfterTheOthers,
     .reset = SettingReset::LeftAlone,
     .widget = {W::ColourPicker, 2, nullptr, "color1Picker", "Top glow"}},
    {.key = &R::Color2,
     .kind = K::GradientColour,
     .colors = {&R::color2, &R::color2Def, &A::color2, &A::color2Def},
     .load = SettingLoad::AfterTheOthers,
     .reset = SettingReset::LeftAlone,
     .widget = {W::ColourPicker, 3, nullptr, "color2Picker", "Bottom glow"}},
    // The observer's place loads last, after the gradient colours: listeners of the other
    // settings see them arrive in the order they always have.
    {.key = &R::Latitude,
     .kind = K::Hundredths,
     .ints = {&R::latitude, &R::latitudeDef, &A::latitude},
     .range = {-9000, 9000},
     .load = SettingLoad::Last,
     .reset = SettingReset::Unstored,
     .widget = {W::Slider, 13, "latitudeRow", "latitudeSlider", "Latitude", "latitudeValue"}},
    {.key = &R::Longitude,
     .kind = K::Hundredths,
     .ints = {&R::longitude, &R::longitudeDef, &A::longitude},
     .range = {-18000, 18000},
     .load = SettingLoad::Last,
     .reset = SettingReset::Unstored,
     .widget = {W::Slider, 14, "longitudeRow", "longitudeSlider", "Longitude", "longitudeValue"}},
    // Newer than the place: it loads after it, so what came before arrives as it always has.
    {.key = &R::BatteryFps,
     .kind = K::Index,
     .ints = {&R::batteryFps, &R::batteryFpsDef, &A::batteryFps},
     .table = {.name = "frame-rate table", .ints = &R::fpsDATA},
     .load = SettingLoad::Last,
     .widget = {W::Dropdown, 3, "batteryFpsRow", "batteryFpsDropdown", "On battery", nullptr, L::FrameRates}},
};

// A widget shows values of its row's kind, with every name it needs; every Index row has labels.
consteval bool WidgetFitsKind(const SettingDescriptor& s) {
    const SettingWidget& w = s.widget;
    const bool labelled = (s.kind == K::Index) == (w.options != OptionWording::None);
    const bool named = w.kind == W::None
                           ? !w.name && !w.row && !w.label && w.line == 0
                           : w.name && w.label && w.line > 0 && !w.row == (w.kind == W::ColourPicker);
    bool fits = false;
    switch (w.kind) {
    case W::None:
        fits = true;
        break;
    case W::Dropdown:
        fits = s.kind == K::Index;
        break;
    case W::Slider:
        fits = s.kind == K::Index || s.kind == K::Hundredths;
        break;
    case W::Toggle:
        fits = s.kind == K::Boolean;
        break;
    case W::ColourPicker:
        fits = s.kind == K::Colour || s.kind == K::GradientColour;
        break;
    }
    // Only a place slider shows its value beside it.
    const bool value = !w.value || (w.kind == W::Slider && s.kind == K::Hundredths);
    return labelled && named && fits && value;
}

// A handler takes the value its row holds.
consteval bool HandlerFitsKind(const SettingDescriptor& s) {
    switch (s.apply) {
    case H::None:
        return true;
    case H::OnRandomStarsType:
        return s.kind == K::Boolean;
    case H::SetBackgroundColor:
        return s.kind == K::Colour;
    case H::SetFPS:
    case H::SetQuality:
    case H::SetSpeedGyro:
    case H::InitRandom:
    case H::SetStars:
    case H::SetSpeedCamera:
        break;
    }
    return HoldsInteger(s.kind);
}

consteval bool SameText(const char* a, const char* b) {
    if (!a || !b) {
        return false;
    }
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Two shown rows share no element name and no place.
consteval bool WidgetsAreApart(const SettingWidget& a, const SettingWidget& b) {
    if (a.kind == W::None || b.kind == W::None) {
        return true;
    }
    const bool samePlace = (a.kind == W::ColourPicker) == (b.kind == W::ColourPicker) && a.line == b.line;
    return !samePlace && !SameText(a.name, b.name) && !SameText(a.row, b.row);
}

// A row is usable when the fields of its kind, and only those, are set.
consteval bool RowIsWellFormed(const SettingDescriptor& s) {
    const bool isInt =
        s.kind == K::Index || s.kind == K::Count || s.kind == K::Integer || s.kind == K::Hundredths;
    const bool isBool = s.kind == K::Boolean;
    const bool isColor = s.kind == K::Colour || s.kind == K::GradientColour;
    const bool ints = s.ints.variable && s.ints.def && s.ints.asset;
    const bool bools = s.bools.variable && s.bools.def && s.bools.asset;
    const bool colors = s.colors.variable && s.colors.def && s.colors.asset && s.colors.defAsset;
    const bool noInts = !s.ints.variable && !s.ints.def && !s.ints.asset;
    const bool noBools = !s.bools.variable && !s.bools.def && !s.bools.asset;
    const bool noColors = !s.colors.variable && !s.colors.def && !s.colors.asset && !s.colors.defAsset;
    const int tables = (s.table.ints ? 1 : 0) + (s.table.floats ? 1 : 0) + (s.table.templates ? 1 : 0);
    const bool table = s.kind == K::Index ? s.table.name && tables == 1 : !s.table.name && tables == 0;
    const bool templates = !s.table.templates == !s.table.templatesAsset;
    const bool hasRange = s.range.min != 0 || s.range.max != 0;
    const bool range = s.kind == K::Hundredths ? s.range.min < s.range.max : !hasRange;
    // The gradient rule needs a colour that the variable already holds.
    const bool load = (s.load == SettingLoad::AfterTheOthers) == (s.kind == K::GradientColour);
    return s.key && (isInt ? ints : noInts) && (isBool ? bools : noBools) && (isColor ? colors : noColors) &&
           table && templates && range && load && WidgetFitsKind(s) && HandlerFitsKind(s);
}

consteval bool TableIsWellFormed() {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (!RowIsWellFormed(kRows[i])) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kRows[i].key == kRows[j].key || !WidgetsAreApart(kRows[i].widget, kRows[j].widget)) {
                return false;
            }
        }
    }
    return true;
}

static_assert(TableIsWellFormed(),
              "a settings row sets fields of another kind, misses some, repeats a key, or shares a "
              "widget's name or place");

} // namespace settings_table

// Every row, in load order.
constexpr std::span<const SettingDescriptor> SettingsTable() {
    return settings_table::kRows;
}

// The row stored under key, found when compiling: SettingFor(&AplicationSettings::Fps).
consteval const SettingDescriptor& SettingFor(std::string AplicationSettings::*key) {
    for (const SettingDescriptor& s : settings_table::kRows) {
        if (s.key == key) {
            return s;
        }
    }
    throw "no settings row has this key"; // not a constant expression: the build stops here
}

// The row whose storage key in record is key, or null.
inline const SettingDescriptor* FindSetting(const AplicationSettings& record, std::string_view key) {
    for (const SettingDescriptor& s : SettingsTable()) {
        if (record.*s.key == key) {
            return &s;
        }
    }
    return nullptr;
}

// How many entries an Index row's table holds now in record; an unassembled star-set collection
// holds none. 0 for the other kinds.
inline std::size_t TableSize(const SettingDescriptor& s, const AplicationSettings& record) {
    if (s.table.ints) {
        return (record.*s.table.ints).size();
    }
    if (s.table.floats) {
        return (record.*s.table.floats).size();
    }
    if (s.table.templates && record.*s.table.templates) {
        return (record.*s.table.templates)->Count();
    }
    return 0;
}

// The labels of an Index row's options in record, in its table's order; none for the other kinds.
inline std::vector<std::string> OptionLabels(const SettingDescriptor& s, const AplicationSettings& record) {
    switch (s.widget.options) {
    case OptionWording::None:
        break;
    case OptionWording::FrameRates:
        return setting_labels::FrameRates(record);
    case OptionWording::Qualities:
        return setting_labels::Qualities(record);
    case OptionWording::TiltStrengths:
        return setting_labels::TiltStrengths(record);
    case OptionWording::Periods:
        return setting_labels::Periods(record);
    case OptionWording::DriftSpeeds:
        return setting_labels::DriftSpeeds(record);
    case OptionWording::StarSets:
        return setting_labels::StarSets(record);
    }
    return {};
}

// The row's default in record, as its kind holds it: a colour's is its default variable's value
// (black and clear while the record is not assembled).
inline SettingValue SettingDefault(const SettingDescriptor& s, const AplicationSettings& record) {
    switch (s.kind) {
    case SettingKind::Index:
    case SettingKind::Count:
    case SettingKind::Integer:
    case SettingKind::Hundredths:
        return record.*s.ints.def;
    case SettingKind::Boolean:
        return record.*s.bools.def;
    case SettingKind::Colour:
    case SettingKind::GradientColour:
        break;
    }
    const ColorVariable* def = record.*s.colors.def;
    return def ? def->Value() : Color{};
}

inline void SettingsAssets::Assemble(AplicationSettings& record) {
    for (const SettingDescriptor& s : SettingsTable()) {
        if (s.ints.variable) {
            record.*s.ints.variable = &(this->*s.ints.asset);
        }
        if (s.bools.variable) {
            record.*s.bools.variable = &(this->*s.bools.asset);
        }
        if (s.colors.variable) {
            record.*s.colors.variable = &(this->*s.colors.asset);
            record.*s.colors.def = &(this->*s.colors.defAsset);
        }
        if (s.table.templates) {
            record.*s.table.templates = &(this->*s.table.templatesAsset);
        }
    }
}

} // namespace stardrift
