// AppSettings: the settings store, the only reader and writer of persisted settings. Before its
// first frame it loads every setting into its shared variable (defaults where nothing is
// stored) and asks the scene controller to apply them; its saves write one setting each: the
// shared variable first (its listeners run at once), then the entry. No save applies anything
// to the scene: the controller's handlers do, when the same change reaches them.
// Entry names are the storage key plus "int", "bool" or "Color"; see the load rule below. What
// is loaded, saved and reset, in which order and how, is the settings table (SettingsTable.h).
#pragma once

#include "engine/Component.h"
#include "engine/EventChannel.h"
#include "engine/SingleInstance.h"
#include "settings/AplicationSettings.h"
#include "settings/SettingsTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace stardrift {

class AppSettings : public Component {
public:
    // The single instance, set when created and cleared when destroyed. May be null.
    static AppSettings* ins;

    const AplicationSettings* S = nullptr;
    VoidChannel* initRandom = nullptr; // carried; nothing raises it
    VoidChannel* initApp = nullptr;    // carried; nothing raises it

    // Loads every InOrder row in table order (fps, graphicQuality, gyroscope, gyroscopeSpeed,
    // randomTimer, rateCount, randomStarsType, shakePhone, backgroundColor, useInRandom,
    // starsType, speedCamera), then the gradient colours color1 and color2 by the gradient rule,
    // then the observer's place (latitude, longitude) and batteryFps; then calls the scene
    // controller's Init.
    void Init();
    // Saves the default of every ToDefault row in table order (the rateCount entry only, not its
    // variable; the gradient colours are left alone) and removes the entries of the Unstored rows
    // (the place, which then follows the time zone), their variables set to the default, in one
    // transaction of the preference store, so the entries are all reset or none is; then calls
    // the scene controller's Init.
    void ResetSettings();

    // One setting by its row. Load gives what the row's load rule yields now and writes nothing
    // (a gradient colour with a missing or broken entry gives its variable's value; a place
    // stored beyond its range gives the nearest end of it, with one host line). Save writes
    // the variable (unless the row writes its entry only), then the entry; a gradient colour's
    // alpha is forced to 0.8. value must hold the alternative of the row's kind.
    SettingValue Load(const SettingDescriptor& setting);
    void Save(const SettingDescriptor& setting, const SettingValue& value);
    // Saves what the row's variable holds now; nothing without a variable. Only a gradient colour
    // writes its variable again (its alpha is forced); the others store the entry alone.
    void SaveCurrent(const SettingDescriptor& setting);
    // What the row's variable holds now; nothing for a row without one (a record not assembled).
    std::optional<SettingValue> Current(const SettingDescriptor& setting) const;
    // Writes value, of the row's kind, to the row's variable through its notifying setter, so its
    // listeners run as for any write; stores nothing. Nothing without a variable.
    void WriteVariable(const SettingDescriptor& setting, const SettingValue& value);

    void SaveFPS(std::int32_t f);
    void SaveGraphicQuality(std::int32_t q);
    void SaveGyroscope(bool b);
    void SaveGyroscopeSpeed(std::int32_t s);
    void SaveRandomTimer(std::int32_t t);
    void SaveRandomStarsType(bool b);
    void SaveShakePhone(bool b);
    void SaveUseInRandom(std::int32_t nr);
    void SaveStarsType(std::int32_t nr);
    void SaveStarsType(); // stores starsTypeDef; the variable keeps its value
    void SaveSpeedCamera(std::int32_t nr);
    void SaveBackgroundColor(const Color& c);
    void SaveBackgroundColor();      // stores the current backgroundColor
    void SaveColor1(const Color& c); // alpha forced to 0.8
    void SaveColor1();
    void SaveColor2(const Color& c);
    void SaveColor2();
    void SaveRateCount(std::int32_t i); // the entry only
    void SaveRateCount();
    // The observer's place in whole hundredths of a degree; the caller keeps them in range
    // (-9000..9000 and -18000..18000), as the settings command and the overlay's sliders do.
    void SaveLatitude(std::int32_t hundredths);
    void SaveLongitude(std::int32_t hundredths);
    // An index into fpsDATA: the most a host draws on battery power.
    void SaveBatteryFps(std::int32_t f);

    // The load rule: the decoded entry when the store holds it with the right kind, else def.
    // A boolean is true exactly when its text is "1". A colour entry that is not a colour
    // document logs "Error while loading: Read ERRORS-file.\n" with the reason and loads as
    // (0, 0, 0, 0).
    std::int32_t LoadInt(const std::string& key, std::int32_t def);
    bool LoadBool(const std::string& key, bool def);
    Color LoadColor(const std::string& key, const Color& def);
    // The load rule of the gradient colours: a missing or unreadable entry gives current.
    Color LoadGradientColor(const std::string& key, const Color& current);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    enum class ColorEntryState { Missing, Loaded, Broken };
    struct ColorEntry {
        ColorEntryState state;
        Color color;
    };
    ColorEntry ReadColorEntry(const std::string& key);

    SettingValue Default(const SettingDescriptor& setting) const;
    void StoreEntry(const SettingDescriptor& setting, const SettingValue& value);
    void StoreInt(const std::string& key, std::int32_t value);
    void StoreBool(const std::string& key, bool value);
    void StoreColor(const std::string& key, const Color& value);

    SingleInstance<AppSettings> instance_{ins};
};

} // namespace stardrift
