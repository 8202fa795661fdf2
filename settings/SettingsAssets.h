// SettingsAssets: the shared-variable assets behind an assembled settings record, with the
// start values the app ships with. Owns the variables for the whole run; Assemble points a
// record's variable fields at them. Used by app/ and by tests that need a whole record.
#pragma once

#include "settings/AplicationSettings.h"

namespace stardrift {

inline constexpr Color kBackgroundColorDefault{0.039f, 0.047f, 0.122f, 1.0f};
inline constexpr Color kColor1Default{0.35f, 0.16f, 0.55f, 0.8f};
inline constexpr Color kColor2Default{0.05f, 0.30f, 0.45f, 0.8f};

struct SettingsAssets {
    IntVariable graphicQuality{"graphicQuality"};
    IntVariable fps{"fps"};
    BoolVariable gyroscope{"gyroscope"};
    IntVariable gyroscopeSpeed{"gyroscopeSpeed"};
    ColorVariable backgroundColor{"backgroundColor", kBackgroundColorDefault};
    ColorVariable backgroundColorDef{"backgroundColorDef", kBackgroundColorDefault};
    IntVariable speedCamera{"speedCamera"};
    ColorVariable color1{"color1", kColor1Default};
    ColorVariable color1Def{"color1Def", kColor1Default};
    ColorVariable color2{"color2", kColor2Default};
    ColorVariable color2Def{"color2Def", kColor2Default};
    TemplateCollection starsDATA;
    IntVariable starsType{"starsType"};
    BoolVariable randomStarsType{"randomStarsType"};
    IntVariable randomTimer{"randomTimer"};
    IntVariable useInRandom{"useInRandom"};
    BoolVariable shakePhone{"shakePhone"};
    IntVariable rateCount{"rateCount"};

    // Points every assembled field of record at these assets.
    void Assemble(AplicationSettings& record) {
        record.graphicQuality = &graphicQuality;
        record.fps = &fps;
        record.gyroscope = &gyroscope;
        record.gyroscopeSpeed = &gyroscopeSpeed;
        record.backgroundColor = &backgroundColor;
        record.backgroundColorDef = &backgroundColorDef;
        record.speedCamera = &speedCamera;
        record.color1 = &color1;
        record.color1Def = &color1Def;
        record.color2 = &color2;
        record.color2Def = &color2Def;
        record.starsDATA = &starsDATA;
        record.starsType = &starsType;
        record.randomStarsType = &randomStarsType;
        record.randomTimer = &randomTimer;
        record.useInRandom = &useInRandom;
        record.shakePhone = &shakePhone;
        record.rateCount = &rateCount;
    }
};

} // namespace stardrift
