// BatteryRule: see BatteryRule.h.
#include "app/hosts/BatteryRule.h"

#include <cstddef>

namespace stardrift {

namespace {

bool InTable(const AplicationSettings& record, std::int32_t index) {
    // A negative index is turned away before the cast, so the unsigned comparison sees only real
    // positions.
    return index >= 0 && static_cast<std::size_t>(index) < record.fpsDATA.size();
}

} // namespace

std::optional<double> BatteryRateCap(const AplicationSettings& record, bool onBattery) {
    if (!onBattery) {
        return std::nullopt;
    }
    std::int32_t index = record.batteryFps ? record.batteryFps->Value() : record.batteryFpsDef;
    if (!InTable(record, index)) {
        index = record.batteryFpsDef;
    }
    // The default is checked too: with four entries, a saved 9 falls back to the default, and a
    // default of 5 ends here with no cap.
    if (!InTable(record, index)) {
        return std::nullopt; // an empty table: nothing to cap at
    }
    return static_cast<double>(record.fpsDATA[static_cast<std::size_t>(index)]);
}

} // namespace stardrift
