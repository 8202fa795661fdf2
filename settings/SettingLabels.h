// SettingLabels: the app's wording of an index setting's options, one function per value table,
// in the table's order: "60 fps", "80 %", "5 min", the star sets' own names. The settings rows
// name them; the panel's lists and whatever else shows a choice read them there. Header only,
// with the table that names them.
#pragma once

#include "settings/AplicationSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stardrift::setting_labels {

inline std::vector<std::string> WithUnit(const std::vector<std::int32_t>& table, const char* unit) {
    std::vector<std::string> out;
    for (std::int32_t v : table) {
        out.push_back(std::to_string(v) + unit);
    }
    return out;
}

// fpsDATA, for the frame rate and the rate on battery: "60 fps".
inline std::vector<std::string> FrameRates(const AplicationSettings& r) {
    return WithUnit(r.fpsDATA, " fps");
}

// graphicQualityDATA: "80 %".
inline std::vector<std::string> Qualities(const AplicationSettings& r) {
    return WithUnit(r.graphicQualityDATA, " %");
}

// gyroscopeSpeedDATA as plain numbers: "18".
inline std::vector<std::string> TiltStrengths(const AplicationSettings& r) {
    return WithUnit(r.gyroscopeSpeedDATA, "");
}

// randomTimerDATA in minutes under an hour, else in hours: "5 min", "3 h".
inline std::vector<std::string> Periods(const AplicationSettings& r) {
    std::vector<std::string> out;
    for (std::int32_t seconds : r.randomTimerDATA) {
        out.push_back(seconds < 3600 ? std::to_string(seconds / 60) + " min"
                                     : std::to_string(seconds / 3600) + " h");
    }
    return out;
}

// speedCameraDATA in thousandths, rounded: 0.015 is "15".
inline std::vector<std::string> DriftSpeeds(const AplicationSettings& r) {
    std::vector<std::string> out;
    for (float s : r.speedCameraDATA) {
        out.push_back(std::to_string(static_cast<int>(s * 1000.0f + 0.5f)));
    }
    return out;
}

// The star sets' names; none while the collection is not assembled.
inline std::vector<std::string> StarSets(const AplicationSettings& r) {
    std::vector<std::string> out;
    if (r.starsDATA) {
        for (std::size_t i = 0; i < r.starsDATA->Count(); ++i) {
            out.push_back(r.starsDATA->At(i).name);
        }
    }
    return out;
}

} // namespace stardrift::setting_labels
