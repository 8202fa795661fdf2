// SimulatedClocks: the clocks of a scripted run (headless, or a window with a script), which move
// only with the frames and the script, so a run gives the same frames every time.
#pragma once

#include "platform/MonotonicClock.h"
#include "platform/Services.h"

#include <cstdint>

namespace stardrift {

// The wall clock of a scripted run. A run that starts near the last representable tick stops
// there rather than wrapping round to a time before 1970.
class SimulatedClock final : public WallClock {
public:
    SimulatedClock(std::int64_t utc, std::int64_t zoneOffset) : utc_(utc), zoneOffset_(zoneOffset) {}
    std::int64_t NowLocalTicks() override;
    std::int64_t NowUtcTicks() override { return utc_; }
    // seconds within the script's longest clock jump, so the ticks of one step fit.
    void Advance(double seconds);
    void AdvanceTicks(std::int64_t ticks);

private:
    std::int64_t utc_;
    std::int64_t zoneOffset_;
};

// The frame clock of a scripted run: simulated seconds since the start, moved by the run to each
// deadline the frame loop asks for instead of waiting for it.
class SimulatedFrameClock final : public MonotonicClock {
public:
    double NowSeconds() override { return now; }
    double now = 0.0;
};

// Moves a scripted run's frame clock on to until (simulated seconds since the start, not before
// frames.now) and its wall clock by the same time, as the host does instead of waiting. The wall
// clock moves by the ticks between the two times each rounded whole, so the rounding never adds
// up over the frames (a frame of 1/30 s is 333,333.3 ticks).
void MoveClocksTo(double until, SimulatedFrameClock& frames, SimulatedClock& wall);

// The local zone's offset from UTC now, in ticks: what a simulated clock adds for local time.
std::int64_t ZoneOffsetTicks();

} // namespace stardrift
