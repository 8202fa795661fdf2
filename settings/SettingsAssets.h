// SettingsAssets: the shared-variable assets behind an assembled settings record, with the
// start values the app ships with. Owns the variables for the whole run; Assemble points a
// record's variable fields at them. Used by app/ and by tests that need a whole record.
// A new setting's variable goes here and its row in SettingsTable.h; Assemble needs nothing else.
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
    IntVariable latitude{"latitude"};
    IntVariable longitude{"longitude"};
    IntVariable batteryFps{"batteryFps"};

    // Points every assembled field of record at these assets, row by row of the settings table.
    // Defined with the table (SettingsTable.h, included below), whose rows name these members.
    void Assemble(AplicationSettings& record);
};

} // namespace stardrift

// The table's rows name the members above, so it comes after them; it defines Assemble.
#include "settings/SettingsTable.h"
