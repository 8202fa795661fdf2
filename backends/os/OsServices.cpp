// OS backends of the context's interfaces. See OsServices.h.
#include "backends/os/OsServices.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace stardrift {

void StderrLog::Write(std::string_view line) {
    // Written by length because a string_view need not end in NUL. The flush hands each line on at
    // once instead of leaving it in a buffer.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::int64_t SystemWallClock::NowUtcTicks() {
    using namespace std::chrono;
    // The cast drops any fraction of a tick; the count starts at the Unix epoch.
    return duration_cast<duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(
               system_clock::now().time_since_epoch())
        .count();
}

std::int64_t SystemWallClock::NowLocalTicks() {
    const std::int64_t utc = NowUtcTicks();
    const std::time_t seconds = static_cast<std::time_t>(utc / kTicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is seconds east of UTC with daylight saving included: at UTC+2 it is 7200, so 7200
    // * kTicksPerSecond is added. Adding to utc rather than to seconds keeps the part below a
    // second.
    return utc + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

double SystemMonotonicClock::NowSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

SystemRandom::SystemRandom() : engine_(std::random_device{}()) {}

std::int32_t SystemRandom::Range(std::int32_t a, std::int32_t b) {
    // b is exclusive: Range(0, 3) gives 0, 1 or 2. An empty or reversed range gives a without
    // drawing from the engine, and past this check b is above a, so b - 1 cannot overflow.
    if (b <= a) {
        return a;
    }
    return std::uniform_int_distribution<std::int32_t>(a, b - 1)(engine_);
}

float SystemRandom::Range(float a, float b) {
    const float t = std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
    // The bounds may come in either order: from 5 to 1 with t at 0.25 gives 4.
    return a + (b - a) * t;
}

namespace {

std::filesystem::path Home() {
    // An empty HOME counts as unset, so the password database is asked next and the root folder is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return "/";
}

std::filesystem::path XdgDir(const char* variable, const char* fallbackBelowHome) {
    // The leading slash test also turns away an empty value.
    if (const char* value = std::getenv(variable); value && value[0] == '/') {
        return value;
    }
    return Home() / fallbackBelowHome;
}

} // namespace

std::filesystem::path XdgConfigHome() {
    return XdgDir("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path XdgDataHome() {
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path XdgCacheHome() {
    return XdgDir("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path DefaultPrefsPath() {
    return XdgConfigHome() / "stardrift" / "prefs.db";
}

Result<std::filesystem::path> ExecutablePath() {
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing, so it can become a
    // Failure.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return Failure("the program's own file is unknown: /proc/self/exe cannot be read: " + ec.message());
    }
    return exe;
}

} // namespace stardrift
