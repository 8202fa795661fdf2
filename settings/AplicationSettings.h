// AplicationSettings: the settings record shared by every settings-aware component (field S).
// For each user setting: the shared variable holding the current value, its default, the value
// table an index selects from, and its storage key. Data only: after construction nothing writes
// its fields; what changes at run time are the shared variables it points at. Fields marked
// "assembled" are filled where the record is put together with the scene (see SettingsAssets.h).
// Each setting's fields are named by its row in SettingsTable.h, which everything else reads.
// The record checks no index against its table; each consumer guards its own lookups.
#pragma once

#include "engine/SharedVariable.h"
#include "engine/Template.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stardrift {

struct AplicationSettings {
    std::int32_t fovV = 67; // degrees, portrait and square screens
    std::int32_t fovH = 58; // degrees, landscape screens

    IntVariable* graphicQuality = nullptr;        // assembled; index into graphicQualityDATA
    std::int32_t graphicQualityDef = 4;           // 80 %
    std::int32_t graphicQualityGUIDef = 14;       // 30 %, interface mode
    std::int32_t graphicQualityStaticModeDef = 0; // 100 %; nothing reads it
    std::vector<std::int32_t> graphicQualityDATA{100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30};
    std::string GraphicQuality = "GraphicQuality";

    IntVariable* fps = nullptr;        // assembled; index into fpsDATA
    std::int32_t fpsDef = 0;           // 60 frames per second
    std::int32_t fpsGUIDef = 2;        // 50 frames per second, interface mode
    std::int32_t fpsStaticModeDef = 7; // 20 frames per second; nothing reads it
    std::vector<std::int32_t> fpsDATA{60, 55, 50, 45, 40, 35, 30, 20, 10, 5, 1};
    std::string Fps = "Fps";

    BoolVariable* gyroscope = nullptr; // assembled; motion parallax on or off
    bool gyroscopeDef = true;
    IntVariable* gyroscopeSpeed = nullptr; // assembled; index into gyroscopeSpeedDATA
    std::int32_t gyroscopeSpeedDef = 2;    // 18
    std::vector<std::int32_t> gyroscopeSpeedDATA{12, 16, 18, 20, 22};
    std::string Gyroscope = "Gyroscope";
    std::string GyroscopeSpeed = "GyroscopeSpeed";

    ColorVariable* backgroundColor = nullptr;    // assembled
    ColorVariable* backgroundColorDef = nullptr; // assembled; its value is the default background
    std::string BackgroundColor = "BackgroundColor";

    IntVariable* speedCamera = nullptr; // assembled; index into speedCameraDATA
    std::int32_t speedCameraDef = 3;    // 0.015
    std::vector<float> speedCameraDATA{0.008f, 0.01f, 0.012f, 0.015f, 0.018f, 0.02f};
    std::string SpeedCamera = "SpeedCamera";

    ColorVariable* color1 = nullptr;    // assembled; first gradient colour, alpha 0.8 when saved
    ColorVariable* color1Def = nullptr; // assembled; nothing reads it
    std::string Color1 = "Color1";
    ColorVariable* color2 = nullptr;    // assembled; second gradient colour, alpha 0.8 when saved
    ColorVariable* color2Def = nullptr; // assembled; nothing reads it
    std::string Color2 = "Color2";

    TemplateCollection* starsDATA = nullptr; // assembled; the star-set templates
    IntVariable* starsType = nullptr;        // assembled; index into starsDATA
    std::int32_t starsTypeDef = 0;
    std::string StarsType = "StarsType";

    BoolVariable* randomStarsType = nullptr; // assembled; random theme change on or off
    bool randomStarsTypeDef = false;
    IntVariable* randomTimer = nullptr; // assembled; index into randomTimerDATA
    std::int32_t randomTimerDef = 0;    // 300 seconds
    std::vector<std::int32_t> randomTimerDATA{300, 600, 900, 1800, 3600, 10800, 21600, 43200, 86400, 172800};
    std::string RandomTimer = "RandomTimer";
    std::string RandomStarsType = "RandomStarsType";

    IntVariable* useInRandom = nullptr; // assembled; stored and reset, no behaviour depends on it
    std::int32_t useInRandomDef = 0;
    std::string UseInRandom = "UseInRandom";

    BoolVariable* shakePhone = nullptr; // assembled; shake detection on or off
    bool shakePhoneDef = true;
    std::string ShakePhone = "ShakePhone";

    IntVariable* rateCount = nullptr; // assembled; count of rate-and-review requests
    std::int32_t rateCountDef = 0;
    std::string RateCount = "RateCount";

    // The observer's place under the real sky, in whole hundredths of a degree, north and east
    // positive. The defaults are the app's to give (where the system's time zone lies): 0 here.
    IntVariable* latitude = nullptr; // assembled; -9000..9000
    std::int32_t latitudeDef = 0;
    std::string Latitude = "Latitude";
    IntVariable* longitude = nullptr; // assembled; -18000..18000
    std::int32_t longitudeDef = 0;
    std::string Longitude = "Longitude";

    // The wallpaper's pace on battery power: it draws at most this rate then, whatever fps says.
    IntVariable* batteryFps = nullptr; // assembled; index into fpsDATA
    std::int32_t batteryFpsDef = 7;    // 20 frames per second
    std::string BatteryFps = "BatteryFps";
};

} // namespace stardrift
