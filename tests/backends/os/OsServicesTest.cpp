// The OS backends: XDG directory resolution (with its fallbacks), the random source's ranges, the
// wall clock's two readings and the program's own file.
#include "backends/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace stardrift {
namespace {

// Sets or unsets an environment variable for the lifetime of the guard.
class EnvGuard {
public:
    // The old value is copied into a string before the change, because the pointer getenv returns
    // may stop being valid once setenv or unsetenv runs.
    EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // An empty string and nullopt differ here: "" sets the variable to nothing, while nullopt
        // removes it. The final 1 lets setenv replace a value that is already there.
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~EnvGuard() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(XdgPaths, VariablesWinWhenAbsoluteAndFallBackBelowHomeOtherwise) {
    // A fixed HOME makes the fallback paths the same on any machine. It stays in force for all the
    // cases below.
    EnvGuard home("HOME", "/home/ada");
    struct Case {
        std::optional<std::string> config, data;
        const char* expectedPrefs;
        const char* expectedData;
    };
    // Unset, empty and relative values must all end in the same fallback below HOME; only the
    // absolute pair in the first row is taken as given.
    const Case cases[] = {
        {"/cfg", "/share", "/cfg/stardrift/prefs.db", "/share"},
        {std::nullopt, std::nullopt, "/home/ada/.config/stardrift/prefs.db", "/home/ada/.local/share"},
        {"", "", "/home/ada/.config/stardrift/prefs.db", "/home/ada/.local/share"},
        {"relative/cfg", "relative", "/home/ada/.config/stardrift/prefs.db", "/home/ada/.local/share"},
    };
    for (const Case& c : cases) {
        // Both guards end with each pass, so no case sees the variables of the one before.
        EnvGuard config("XDG_CONFIG_HOME", c.config);
        EnvGuard data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(DefaultPrefsPath().string(), c.expectedPrefs) << c.config.value_or("(unset)");
        EXPECT_EQ(XdgDataHome().string(), c.expectedData) << c.data.value_or("(unset)");
    }
}

TEST(SystemRandom, IntegersStayInHalfOpenRangeAndFloatsInClosedRange) {
    SystemRandom random;
    bool sawLow = false, sawHigh = false;
    // With even draws, the chance that 2000 of them miss one of three values is about (2/3)^2000,
    // so the check for both ends does not fail by bad luck.
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        // The float arguments pick the other overload, whose upper bound may itself be returned,
        // hence LE here and LT above.
        const float f = random.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(random.Range(5, 5), 5) << "an empty range gives its start";
}

TEST(SystemWallClock, LocalDiffersFromUtcByTheZoneOffset) {
    SystemWallClock clock;
    // The two readings are taken one after the other, so they differ by the zone offset plus a
    // little elapsed time; the one-second tolerance below absorbs that.
    const std::int64_t utc = clock.NowUtcTicks();
    const std::int64_t local = clock.NowLocalTicks();
    const std::time_t seconds = static_cast<std::time_t>(utc / kTicksPerSecond);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    // tm_gmtoff is in seconds east of UTC. In a zone two hours ahead it is 7200, and at ten
    // million ticks a second local must lead utc by about 72000000000 ticks.
    EXPECT_NEAR(static_cast<double>(local - utc), static_cast<double>(tm.tm_gmtoff) * kTicksPerSecond,
                kTicksPerSecond);
    // 2020-01-01T00:00:00Z in ticks; any clock this runs on is later.
    EXPECT_GT(utc, 15778368000000000LL);
}

TEST(ExecutablePath, IsThisTestProgramsOwnFileWithLinksResolved) {
    const Result<std::filesystem::path> exe = ExecutablePath();
    ASSERT_TRUE(exe) << exe.Error();
    EXPECT_TRUE(exe->is_absolute()) << *exe;
    // The name is that of the built test binary, so renaming the build target means changing this
    // line too.
    EXPECT_EQ(exe->filename(), "stardrift_platform_os_tests") << "not the link /proc/self/exe itself";
    EXPECT_FALSE(std::filesystem::is_symlink(*exe)) << *exe;
    EXPECT_TRUE(std::filesystem::is_regular_file(*exe)) << *exe;
}

} // namespace
} // namespace stardrift
