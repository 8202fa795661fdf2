// AppSettings: see AppSettings.h. Loads and saves go through the context's preference store;
// the colour entries through the colour document. Every setting goes through the generic Load and
// Save on its row of the settings table; the named Save operations only pick the row.
#include "settings/AppSettings.h"

#include "engine/Context.h"
#include "scene/AppManager.h"
#include "settings/ColorDocument.h"

#include <algorithm>
#include <cassert>
#include <variant>

namespace stardrift {

// Moves each setting between its default in the record S, its shared variable and its entry in the
// preference store. Loading takes the entry or a fallback and writes the variable; saving writes
// the variable and then the entry, or the entry alone. A row's kind decides which member pointer,
// which alternative of the value and which key suffix are used, so the three must agree. S has to
// be set before the first frame, because loading and saving dereference it.
AppSettings* AppSettings::ins = nullptr;

namespace {

using R = AplicationSettings;

// A null variable is passed over, so a load or reset can run through the whole table on a record
// that is not assembled.
template <typename T, typename V> void Write(SharedVariable<T>* variable, V value) {
    if (variable) {
        variable->SetValue(value);
    }
}

// The alpha is replaced, not scaled, so saving a colour a second time changes nothing.
Color WithGradientAlpha(const Color& c) {
    return {c.r, c.g, c.b, kGradientAlpha};
}

// The member of value that its row's kind holds.
template <typename T> const T& As(const SettingValue& value) {
    assert(std::holds_alternative<T>(value) &&
           "AppSettings: a setting's value is not of its row's kind; see SettingValue in SettingsTable.h");
    // The reference points into value, so a result taken from a temporary such as Default(setting)
    // lasts only to the end of the full expression.
    return *std::get_if<T>(&value);
}

// A stored place beyond its row's range (another program's write, a damaged store) reads as the
// nearest end of the range, said in one line; the entry is left for the user to set again.
std::int32_t WithinRange(const SettingDescriptor& setting, const std::string& key, std::int32_t stored,
                         Log& log) {
    // With a range of -9000 to 9000, a stored 9500 becomes 9000 and a stored 5230 passes
    // unchanged.
    const std::int32_t clamped = std::clamp(stored, setting.range.min, setting.range.max);
    if (clamped != stored) {
        HostLine(log, key + std::string(EntrySuffix(setting.kind)) + " holds " + std::to_string(stored) +
                          ", expected " + std::to_string(setting.range.min) + " to " +
                          std::to_string(setting.range.max) + " hundredths of a degree; " +
                          std::to_string(clamped) + " is used");
    }
    return clamped;
}

void InitSceneController() {
    if (AppManager::ins) {
        AppManager::ins->Init();
    }
}

} // namespace

void AppSettings::OnCreate() {
    instance_.Claim(*this);
}

void AppSettings::OnFirstFrame() {
    Init();
}

void AppSettings::OnDisable() {
    instance_.ReleaseIfDestroyed();
}

void AppSettings::OnDestroy() {
    instance_.ReleaseIfDestroyed();
}

// ---- loading ----

std::int32_t AppSettings::LoadInt(const std::string& key, std::int32_t def) {
    // The suffix must equal the one EntrySuffix gives for the kind, since ResetSettings removes
    // entries by that name: the key "Latitude" is stored as "Latitudeint".
    return Ctx().GetPrefs().GetInt(key + "int").value_or(def);
}

bool AppSettings::LoadBool(const std::string& key, bool def) {
    const auto text = Ctx().GetPrefs().GetString(key + "bool");
    // Only a missing entry yields def; a stored text other than "1", even "true", reads as false.
    return text ? *text == "1" : def;
}

// Missing and Broken stay apart because LoadColor answers them differently: its default for the
// first, transparent black for the second. LoadGradientColor treats both alike.
AppSettings::ColorEntry AppSettings::ReadColorEntry(const std::string& key) {
    const auto text = Ctx().GetPrefs().GetString(key + "Color");
    if (!text) {
        return {ColorEntryState::Missing, {}};
    }
    const Result<Color> read = ReadColorDocument(*text);
    if (!read) {
        Ctx().GetLog().Write("Error while loading: Read ERRORS-file.\n" + read.Error());
        return {ColorEntryState::Broken, {}};
    }
    return {ColorEntryState::Loaded, *read};
}

Color AppSettings::LoadColor(const std::string& key, const Color& def) {
    const ColorEntry entry = ReadColorEntry(key);
    switch (entry.state) {
    case ColorEntryState::Missing:
        return def;
    case ColorEntryState::Loaded:
        return entry.color;
    case ColorEntryState::Broken:
        break;
    }
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

Color AppSettings::LoadGradientColor(const std::string& key, const Color& current) {
    const ColorEntry entry = ReadColorEntry(key);
    return entry.state == ColorEntryState::Loaded ? entry.color : current;
}

SettingValue AppSettings::Load(const SettingDescriptor& setting) {
    const std::string& key = S->*setting.key;
    switch (setting.kind) {
    case SettingKind::Index:
    case SettingKind::Count:
    case SettingKind::Integer:
        return LoadInt(key, As<std::int32_t>(Default(setting)));
    case SettingKind::Hundredths:
        // A default used for a missing entry passes the range check too, so it must lie within the
        // row's range.
        return WithinRange(setting, key, LoadInt(key, As<std::int32_t>(Default(setting))), Ctx().GetLog());
    case SettingKind::Boolean:
        return LoadBool(key, As<bool>(Default(setting)));
    case SettingKind::Colour:
        return LoadColor(key, As<Color>(Default(setting)));
    case SettingKind::GradientColour: {
        // Init skips a gradient row without a variable, but a direct call can still get here and
        // then falls back on a default-built Color.
        const ColorVariable* current = S->*setting.colors.variable;
        return LoadGradientColor(key, current ? current->Value() : Color{});
    }
    }
    return {};
}

// Separate passes make the order of the groups independent of where rows stand in the table. Each
// write notifies listeners at once, so a listener of an early row may still see later variables
// unloaded. Calling this again replaces unsaved values with the stored ones.
void AppSettings::Init() {
    for (const SettingDescriptor& setting : SettingsTable()) {
        if (setting.load == SettingLoad::InOrder) {
            WriteVariable(setting, Load(setting));
        }
    }
    // The gradient colours are shown in the scene, so a saved choice must survive a restart. Their
    // rule starts from the variable's value, so a row without one has nothing to load.
    for (const SettingDescriptor& setting : SettingsTable()) {
        // The colour pointer is read without a look at the kind, so AfterTheOthers is meant for
        // colour rows only.
        if (setting.load == SettingLoad::AfterTheOthers && S->*setting.colors.variable) {
            WriteVariable(setting, Load(setting));
        }
    }
    for (const SettingDescriptor& setting : SettingsTable()) {
        if (setting.load == SettingLoad::Last) {
            WriteVariable(setting, Load(setting));
        }
    }
    InitSceneController();
}

// The transaction covers the entries alone: variables change, and their listeners run, while it is
// still open.
void AppSettings::ResetSettings() {
    // All of it or none: a reset cut short must not leave some settings at their defaults.
    PreferenceStore::Transaction reset = Ctx().GetPrefs().Begin();
    for (const SettingDescriptor& setting : SettingsTable()) {
        if (setting.reset == SettingReset::ToDefault) {
            // Save follows the row's write rule, so an entry-only row has its entry reset while
            // its variable keeps its value.
            Save(setting, Default(setting));
        } else if (setting.reset == SettingReset::Unstored) {
            // The entry is removed instead of being stored as the default, so a later Init finds
            // nothing and takes whatever default S holds then.
            WriteVariable(setting, Default(setting));
            (void)Ctx().GetPrefs().Remove(S->*setting.key + std::string(EntrySuffix(setting.kind)));
        }
    }
    (void)reset.Commit(); // a failure is the store's WriteStatus, as for every save
    // Only the controller runs again; the store is not reread, so variables the loop left alone
    // keep their values.
    InitSceneController();
}

// ---- saving ----
// A failed write is kept in memory by the store, whose WriteStatus() tells whoever asks.

void AppSettings::StoreInt(const std::string& key, std::int32_t value) {
    (void)Ctx().GetPrefs().SetInt(key + "int", value);
}

void AppSettings::StoreBool(const std::string& key, bool value) {
    (void)Ctx().GetPrefs().SetString(key + "bool", value ? "1" : "0");
}

void AppSettings::StoreColor(const std::string& key, const Color& value) {
    (void)Ctx().GetPrefs().SetString(key + "Color", WriteColorDocument(value));
}

SettingValue AppSettings::Default(const SettingDescriptor& setting) const {
    return SettingDefault(setting, *S);
}

void AppSettings::WriteVariable(const SettingDescriptor& setting, const SettingValue& value) {
    // Whatever is neither an integer kind nor Boolean is taken as a colour. A new kind of value
    // needs its own branch here, in StoreEntry and in Current.
    if (HoldsInteger(setting.kind)) {
        Write(S->*setting.ints.variable, As<std::int32_t>(value));
    } else if (setting.kind == SettingKind::Boolean) {
        Write(S->*setting.bools.variable, As<bool>(value));
    } else {
        Write(S->*setting.colors.variable, As<Color>(value));
    }
}

// Stores the value as given. The gradient alpha is forced in Save, so a gradient colour has to
// come through there.
void AppSettings::StoreEntry(const SettingDescriptor& setting, const SettingValue& value) {
    const std::string& key = S->*setting.key;
    if (HoldsInteger(setting.kind)) {
        StoreInt(key, As<std::int32_t>(value));
    } else if (setting.kind == SettingKind::Boolean) {
        StoreBool(key, As<bool>(value));
    } else {
        StoreColor(key, As<Color>(value));
    }
}

void AppSettings::Save(const SettingDescriptor& setting, const SettingValue& value) {
    // The alpha is settled before either write, so the variable and the entry receive the same
    // colour.
    const SettingValue saved =
        setting.kind == SettingKind::GradientColour ? WithGradientAlpha(As<Color>(value)) : value;
    if (setting.write == SettingWrite::VariableThenEntry) {
        WriteVariable(setting, saved);
    }
    StoreEntry(setting, saved);
}

std::optional<SettingValue> AppSettings::Current(const SettingDescriptor& setting) const {
    // One generic lambda serves the three variable types, and naming the optional type gives its
    // returns a common type.
    const auto valueOf = [](const auto* variable) {
        return variable ? std::optional<SettingValue>(variable->Value()) : std::nullopt;
    };
    if (HoldsInteger(setting.kind)) {
        return valueOf(S->*setting.ints.variable);
    }
    if (setting.kind == SettingKind::Boolean) {
        return valueOf(S->*setting.bools.variable);
    }
    return valueOf(S->*setting.colors.variable);
}

void AppSettings::SaveCurrent(const SettingDescriptor& setting) {
    const std::optional<SettingValue> current = Current(setting);
    // With no variable there is nothing to save, and an entry already stored stays as it is.
    if (!current) {
        return;
    }
    if (setting.kind == SettingKind::GradientColour) {
        Save(setting, *current);
    } else {
        // Going straight to the entry keeps listeners from running for a value that has not
        // changed.
        StoreEntry(setting, *current);
    }
}

// The system's own save operations: one row each.

void AppSettings::SaveFPS(std::int32_t f) {
    // The argument is an index into fpsDATA, not a rate: 2 means 50 frames per second. It is
    // stored unchecked, as the record leaves guarding to the consumers.
    Save(SettingFor(&R::Fps), f);
}

void AppSettings::SaveGraphicQuality(std::int32_t q) {
    Save(SettingFor(&R::GraphicQuality), q);
}

void AppSettings::SaveGyroscope(bool b) {
    Save(SettingFor(&R::Gyroscope), b);
}

void AppSettings::SaveGyroscopeSpeed(std::int32_t s) {
    Save(SettingFor(&R::GyroscopeSpeed), s);
}

void AppSettings::SaveRandomTimer(std::int32_t t) {
    // Also an index: 2 selects 900 seconds from randomTimerDATA.
    Save(SettingFor(&R::RandomTimer), t);
}

void AppSettings::SaveRandomStarsType(bool b) {
    Save(SettingFor(&R::RandomStarsType), b);
}

void AppSettings::SaveShakePhone(bool b) {
    Save(SettingFor(&R::ShakePhone), b);
}

void AppSettings::SaveUseInRandom(std::int32_t nr) {
    Save(SettingFor(&R::UseInRandom), nr);
}

void AppSettings::SaveStarsType(std::int32_t nr) {
    Save(SettingFor(&R::StarsType), nr);
}

void AppSettings::SaveStarsType() {
    // Bypassing Save leaves the running scene's star set alone; the default takes effect when Init
    // next loads the entry.
    StoreEntry(SettingFor(&R::StarsType), S->starsTypeDef);
}

void AppSettings::SaveSpeedCamera(std::int32_t nr) {
    Save(SettingFor(&R::SpeedCamera), nr);
}

void AppSettings::SaveBackgroundColor(const Color& c) {
    Save(SettingFor(&R::BackgroundColor), c);
}

void AppSettings::SaveBackgroundColor() {
    SaveCurrent(SettingFor(&R::BackgroundColor));
}

void AppSettings::SaveColor1(const Color& c) {
    Save(SettingFor(&R::Color1), c);
}

void AppSettings::SaveColor1() {
    // Although no colour is passed in, this can write color1 as well, because SaveCurrent sends
    // gradient colours through Save.
    SaveCurrent(SettingFor(&R::Color1));
}

void AppSettings::SaveColor2(const Color& c) {
    Save(SettingFor(&R::Color2), c);
}

void AppSettings::SaveColor2() {
    SaveCurrent(SettingFor(&R::Color2));
}

void AppSettings::SaveRateCount(std::int32_t i) {
    // The variable keeps its old count. If it holds 2, storing 3 here and then calling the
    // overload without an argument puts 2 back in the entry.
    Save(SettingFor(&R::RateCount), i);
}

void AppSettings::SaveRateCount() {
    SaveCurrent(SettingFor(&R::RateCount));
}

void AppSettings::SaveLatitude(std::int32_t hundredths) {
    // A latitude of 52.30 degrees north is passed as 5230. The range is applied on loading, not
    // here.
    Save(SettingFor(&R::Latitude), hundredths);
}

void AppSettings::SaveLongitude(std::int32_t hundredths) {
    // West is negative, so 73.50 degrees west is -7350.
    Save(SettingFor(&R::Longitude), hundredths);
}

void AppSettings::SaveBatteryFps(std::int32_t f) {
    // Shares fpsDATA with SaveFPS but has its own entry; 7 selects 20 frames per second.
    Save(SettingFor(&R::BatteryFps), f);
}

} // namespace stardrift
