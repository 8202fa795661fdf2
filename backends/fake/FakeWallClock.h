// FakeWallClock: a wall clock that moves only when the test moves it, with a fixed time-zone
// offset between its local and UTC readings.
#pragma once

#include "platform/Services.h"

#include <cstdint>

namespace stardrift {

class FakeWallClock final : public WallClock {
public:
    explicit FakeWallClock(std::int64_t utcTicks = 0, std::int64_t zoneOffsetTicks = 0)
        : utc(utcTicks), zoneOffset(zoneOffsetTicks) {}

    std::int64_t NowLocalTicks() override { return utc + zoneOffset; }
    std::int64_t NowUtcTicks() override { return utc; }

    void AdvanceSeconds(double seconds) { utc += static_cast<std::int64_t>(seconds * kTicksPerSecond); }

    std::int64_t utc;
    std::int64_t zoneOffset;
};

} // namespace stardrift
