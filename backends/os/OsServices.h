// The operating system's side of the context: the log on standard error, the system wall clock,
// the monotonic frame clock, a seeded random source, the XDG base directories and the running
// program's own file. Small backends; nothing here is used by the portable core directly, only
// handed to it by app/.
#pragma once

#include "platform/Log.h"
#include "platform/MonotonicClock.h"
#include "platform/Result.h"
#include "platform/Services.h"

#include <filesystem>
#include <random>

namespace stardrift {

// Writes each line to standard error as it comes, followed by a line break.
class StderrLog final : public Log {
public:
    void Write(std::string_view line) override;
};

class SystemWallClock final : public WallClock {
public:
    std::int64_t NowLocalTicks() override;
    std::int64_t NowUtcTicks() override;
};

// CLOCK_MONOTONIC in seconds: the clock an absolute timerfd (TFD_TIMER_ABSTIME) and
// SDL's timeouts measure against, so a frame loop's deadlines can be handed to them as they are.
class SystemMonotonicClock final : public MonotonicClock {
public:
    double NowSeconds() override;
};

class SystemRandom final : public Random {
public:
    SystemRandom(); // seeded from the system's entropy source
    std::int32_t Range(std::int32_t a, std::int32_t b) override;
    float Range(float a, float b) override;

private:
    std::mt19937 engine_;
};

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::filesystem::path XdgConfigHome();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
std::filesystem::path XdgDataHome();
// $XDG_CACHE_HOME, or ~/.cache when it is unset or not absolute.
std::filesystem::path XdgCacheHome();
// Where the preference store lives by default: <config home>/stardrift/prefs.db.
std::filesystem::path DefaultPrefsPath();

// The running program's file with every symbolic link resolved (/proc/self/exe), so a program
// started through a link on the PATH still finds the files installed beside it; or why the
// system cannot say.
Result<std::filesystem::path> ExecutablePath();

} // namespace stardrift
