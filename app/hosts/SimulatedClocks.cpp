// SimulatedClocks: see SimulatedClocks.h.
#include "app/hosts/SimulatedClocks.h"

#include "backends/os/OsServices.h"

#include <cmath>
#include <limits>

namespace stardrift {

namespace {

// a + b, held at the ends of the range instead of wrapping.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum overflows only when a and b have the same sign, so the sign of b alone tells which
        // end was passed.
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

} // namespace

std::int64_t SimulatedClock::NowLocalTicks() {
    return SaturatingAdd(utc_, zoneOffset_);
}

void SimulatedClock::Advance(double seconds) {
    AdvanceTicks(static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond)));
}

void SimulatedClock::AdvanceTicks(std::int64_t ticks) {
    utc_ = SaturatingAdd(utc_, ticks);
}

void MoveClocksTo(double until, SimulatedFrameClock& frames, SimulatedClock& wall) {
    const auto ticks = [](double seconds) { return std::llround(seconds * kTicksPerSecond); };
    // With 1/30 s frames the wall clock moves 333,333, then 333,334, then 333,333 ticks: exactly
    // 1,000,000 after three. frames.now must still hold the old time here.
    wall.AdvanceTicks(static_cast<std::int64_t>(ticks(until) - ticks(frames.now)));
    frames.now = until;
}

std::int64_t ZoneOffsetTicks() {
    SystemWallClock system;
    // Local minus UTC, so zones ahead of UTC give a positive offset, which NowLocalTicks adds
    // back.
    return system.NowLocalTicks() - system.NowUtcTicks();
}

} // namespace stardrift
