// AppSettings: the settings store, the only reader and writer of persisted settings. Before its
// first frame it loads every setting into its shared variable (defaults where nothing is
// stored) and asks the scene controller to apply them; its saves write one setting each: the
// shared variable first (its listeners run at once), then the entry. No save applies anything
// to the scene: the controller's handlers do, when the same change reaches them.
// Entry names are the storage key plus "int", "bool" or "Color"; see the load rule below.
#pragma once

#include "platform/Component.h"
#include "platform/EventChannel.h"
#include "platform/SingleInstance.h"
#include "settings/AplicationSettings.h"

#include <cstdint>
#include <string>

namespace stardrift {

class AppSettings : public Component {
public:
    // The single instance, set when created and cleared when destroyed. May be null.
    static AppSettings* ins;

    const AplicationSettings* S = nullptr;
    VoidChannel* initRandom = nullptr; // carried; nothing raises it
    VoidChannel* initApp = nullptr;    // carried; nothing raises it

    // Loads, in order: fps, graphicQuality, gyroscope, gyroscopeSpeed, randomTimer, rateCount,
    // randomStarsType, shakePhone, backgroundColor, useInRandom, starsType, speedCamera, then the
    // gradient colours color1 and color2; then calls the scene controller's Init.
    void Init();
    // Saves every default in the load order (the rateCount entry only, not its variable; the
    // gradient colours are left alone), then calls the scene controller's Init.
    void ResetSettings();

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

    void StoreInt(const std::string& key, std::int32_t value);
    void StoreBool(const std::string& key, bool value);
    void StoreColor(const std::string& key, const Color& value);

    SingleInstance<AppSettings> instance_{ins};
};

} // namespace stardrift
