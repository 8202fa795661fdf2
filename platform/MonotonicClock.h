// MonotonicClock: the host's frame clock, seconds that only go forward and never jump with the
// wall clock, so frame deadlines stay on their grid across time-zone and clock changes. Real
// hosts read the system's monotonic clock (backends/os); the headless host and the tests move a
// simulated one. Deliberately apart from WallClock: timers that must count real elapsed time
// while nothing is drawn read the wall clock, frame pacing reads this one.
#pragma once

namespace stardrift {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Seconds since an arbitrary fixed origin; never less than a previous reading.
    virtual double NowSeconds() = 0;
};

} // namespace stardrift
