// The battery rule: on battery the cap is BatteryFps's rate from the frame-rate table, on mains
// there is none, and an index the table does not hold falls back to the setting's default.
#include "app/hosts/BatteryRule.h"
#include "settings/SettingsAssets.h"

#include <gtest/gtest.h>

#include <optional>

namespace stardrift {
namespace {

TEST(BatteryRule, OnBatteryTheCapIsTheChosenRateAndOnMainsThereIsNone) {
    struct Case {
        const char* what;
        bool onBattery;
        std::int32_t index; // BatteryFps's variable
        std::optional<double> cap;
    };
    const Case cases[] = {
        {"mains power", false, 7, std::nullopt},
        {"mains power, whatever is chosen", false, 10, std::nullopt},
        {"on battery, the default", true, 7, 20.0},
        {"on battery, the table's first", true, 0, 60.0},
        {"on battery, the table's last", true, 10, 1.0},
        {"an index past the table reads as the default", true, 11, 20.0},
        {"a negative index reads as the default", true, -1, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AplicationSettings record;
        SettingsAssets assets;
        assets.Assemble(record);
        assets.batteryFps.SetValue(c.index);
        EXPECT_EQ(BatteryRateCap(record, c.onBattery), c.cap);
    }
}

TEST(BatteryRule, ARecordNotAssembledYetCapsAtTheDefaultsRate) {
    AplicationSettings record;
    EXPECT_EQ(BatteryRateCap(record, true), 20.0);
    record.batteryFpsDef = 8;
    EXPECT_EQ(BatteryRateCap(record, true), 10.0);
    record.fpsDATA.clear();
    EXPECT_EQ(BatteryRateCap(record, true), std::nullopt) << "no table, nothing to cap at";
}

} // namespace
} // namespace stardrift
