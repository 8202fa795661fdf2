// Services: the outside world's interfaces as the context is given them (log, wall clock, random,
// preference store, sensors, tweens, touch input; optionally the wallpaper host and the device
// utility), and the one check that they are there. Also the wall clock's and the random source's
// interfaces, which have no header of their own. Does not hold the frame's state (Context.h).
// Invariant: a context is made only from services that pass CheckServices; every service given
// outlives the scene that uses it.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <string_view>

namespace stardrift {

class DeviceUtility;
class Log;
class PreferenceStore;
class Sensors;
class TouchInput;
class Tweens;
class WallpaperHost;

// Wall clock in 100-nanosecond ticks since the Unix epoch (1970-01-01T00:00:00).
class WallClock {
public:
    virtual ~WallClock() = default;
    // The local time: UTC ticks plus the time zone's current offset.
    virtual std::int64_t NowLocalTicks() = 0;
    // UTC: unaffected by time zones and daylight saving time, so intervals measure truly.
    virtual std::int64_t NowUtcTicks() = 0;
};

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

class Random {
public:
    virtual ~Random() = default;
    // Uniform integer in [a, b); a when b <= a.
    virtual std::int32_t Range(std::int32_t a, std::int32_t b) = 0;
    // Uniform float in [a, b] (either order).
    virtual float Range(float a, float b) = 0;
};

// What a context is made of. The seven first are required: the context refuses to be made
// without any of them. Each points at an object that outlives the scene using the context.
struct Services {
    Log* log = nullptr;
    WallClock* clock = nullptr;
    Random* random = nullptr;
    PreferenceStore* prefs = nullptr;
    Sensors* sensors = nullptr;
    Tweens* tweens = nullptr;
    TouchInput* touch = nullptr;
    WallpaperHost* host = nullptr;    // optional: the settings canvas then subscribes to nothing
    DeviceUtility* utility = nullptr; // optional: links, share and review are then skipped
};

// Ok when every required service is set; otherwise the line naming the first one missing and
// what to give, as "Services::log is missing: give the context a Log (StderrLog, or FakeLog in
// tests)".
Status CheckServices(const Services& services);

// Ends the program with line on standard error, in every build. For wiring mistakes found while
// the app or a scene is being assembled: no caller can go on from them, and a null service
// dereferenced frames later says much less.
[[noreturn]] void FailWiring(std::string_view line);

} // namespace stardrift
