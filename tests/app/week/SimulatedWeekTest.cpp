// A simulated week of the assembled wallpaper on the headless host's clocks and frame loop, logic
// only (no sink, as --no-render), at 30 frames a second with the random theme change at its
// 5 minutes and --stats measuring every frame of the first week: the alarms and the stored star-set indices
// the random clock's rule gives, no allocation in a frame without an alarm, and, with the wall clock set back
// an hour twice and on a day, the alarms the rule gives after each jump and no burst. Each run prints one
// line of figures (frames, alarms, seconds taken, the stats' memory).
#include "app/App.h"
#include "app/hosts/FrameLoop.h"
#include "app/hosts/HeadlessStats.h"
#include "app/hosts/HostVisibility.h"
#include "app/hosts/SimulatedClocks.h"
#include "app/starsets/Content.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeWallpaperHost.h"
#include "backends/os/OsServices.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

namespace stardrift {
namespace {

constexpr double kFps = 30.0;
constexpr std::int64_t kWeekFrames = 604'800 * 30; // 18,144,000
constexpr std::int64_t kIntervalFrames = 300 * 30; // the 5-minute interval, randomTimerDef's
constexpr std::int64_t kStart = 1'800'000'000LL * kTicksPerSecond;

// Counts the theme changes and keeps no line, so logging costs the frames no allocation.
class CountingLog final : public Log {
public:
    void Write(std::string_view line) override { alarms += line == "CHANGE THEME" ? 1 : 0; }
    std::int64_t alarms = 0;
};

// The wall clock set by seconds just before the frame of that index, as a script's "clock" does.
struct ClockJump {
    std::int64_t frame;
    double seconds;
};

// The frames the random clock's rule raises its alarm on, the interval started with frame 0: the
// first frame at or after each interval's end, the next interval starting on the alarm's frame.
// A clock set back past the interval's start restarts it on that frame without an alarm; one set
// on past its end raises the alarm on that frame, once.
std::vector<std::int64_t> RuleAlarms(std::span<const ClockJump> jumps) {
    std::vector<std::int64_t> alarms;
    std::int64_t started = 0;
    auto runUntil = [&](std::int64_t frame) { // the alarms before frame
        while (started + kIntervalFrames < frame) {
            started += kIntervalFrames;
            alarms.push_back(started);
        }
    };
    for (const ClockJump& jump : jumps) {
        runUntil(jump.frame);
        const double elapsed = static_cast<double>(jump.frame - started) / kFps + jump.seconds;
        if (elapsed < 0.0 || elapsed >= static_cast<double>(kIntervalFrames) / kFps) {
            started = jump.frame;
            if (elapsed >= 0.0) {
                alarms.push_back(jump.frame);
            }
        }
    }
    runUntil(kWeekFrames);
    return alarms;
}

struct WeekFigures {
    std::vector<std::int64_t> alarmFrames;
    std::int64_t alarms = 0;            // "CHANGE THEME" lines
    int storedIndices = 0;              // StarsTypeint writes
    int storedNotShown = 0;             // alarm frames after which the stored index is not the set shown
    std::int64_t steadyAllocations = 0; // in frames with no alarm, after the first
    std::int64_t stepped = 0;
    std::size_t statsSamples = 0;
    std::size_t statsBytes = 0;
    double seconds = 0.0;
};

// The headless host's run without its script and shots: the app assembled on the simulated
// clocks, the frame loop without a sink, the stats recorded as --stats does, and simulated time
// moved to each deadline the loop returns.
WeekFigures RunWeek(std::span<const ClockJump> jumps, const char* name, bool withStats) {
    CountingLog log;
    SimulatedClock wall(kStart, 0);
    SimulatedFrameClock frames;
    SystemRandom random;
    FakePreferenceStore prefs;
    prefs.entries["RandomStarsTypebool"] = std::string("1");
    FakeWallpaperHost host;
    App app(AppServices{&log, &wall, &random, &prefs, nullptr, &host, nullptr}, ScreenSize{1080, 2340},
            LoadAppContent(log));
    HostVisibility visibility(host);
    FrameLoop loop(app, frames, nullptr, visibility, kFps);
    HeadlessStats stats;
    if (withStats) {
        stats.Reserve(kWeekFrames);
    }

    WeekFigures f;
    f.alarmFrames.reserve(4096);
    const int writesBefore = prefs.writes;
    std::size_t nextJump = 0;
    const double began = WallSeconds();
    testing::AllocationHook hook;
    for (std::int64_t frame = 0; frame < kWeekFrames; ++frame) {
        if (nextJump < jumps.size() && jumps[nextJump].frame == frame) {
            wall.Advance(jumps[nextJump++].seconds);
        }
        const std::int64_t alarmsBefore = log.alarms;
        const int allocationsBefore = hook.Count();
        const FrameMark mark = withStats ? FrameMark::Now() : FrameMark{};
        const FrameWait wait = loop.Turn();
        if (withStats && frame > 0) {
            stats.Record(mark);
        }
        MoveClocksTo(wait.deadline, frames, wall);
        if (log.alarms == alarmsBefore) {
            f.steadyAllocations += frame > 0 ? hook.Count() - allocationsBefore : 0;
            continue;
        }
        f.alarmFrames.push_back(frame);
        const auto stored = prefs.GetInt("StarsTypeint");
        const SceneObject* shown = app.Controller().ActiveStars();
        f.storedNotShown +=
            stored && shown && shown->Name() == app.Assets().starsDATA.At(*stored).name ? 0 : 1;
    }
    f.seconds = WallSeconds() - began;
    f.alarms = log.alarms;
    f.storedIndices = prefs.writes - writesBefore;
    f.stepped = loop.Stepped();
    f.statsSamples = stats.Samples();
    f.statsBytes = stats.MemoryBytes();
    std::printf("week %s: frames=%lld alarms=%lld stored=%d seconds=%.1f stats_samples=%zu stats_kb=%.0f "
                "steady_allocations=%lld\n",
                name, static_cast<long long>(f.stepped), static_cast<long long>(f.alarms), f.storedIndices,
                f.seconds, f.statsSamples, static_cast<double>(f.statsBytes) / 1024.0,
                static_cast<long long>(f.steadyAllocations));
    if (withStats) {
        std::printf("week %s: %s", name, stats.Line(f.stepped, 0, ShownStars(app)).c_str());
    }
    return f;
}

TEST(SimulatedWeek, EveryIntervalEndsInOneAlarmAndOneStoredIndexAndSteadyFramesAllocateNothing) {
    const WeekFigures f = RunWeek({}, "steady", true);
    EXPECT_EQ(f.stepped, kWeekFrames);
    // The interval restarts on its alarm's frame; the 2016th end falls on frame 18,144,000, the
    // first after the week.
    EXPECT_EQ(f.alarms, 2015);
    EXPECT_EQ(f.alarmFrames, RuleAlarms({}));
    EXPECT_EQ(f.storedIndices, 2015) << "each alarm stores the drawn star-set index";
    EXPECT_EQ(f.storedNotShown, 0) << "the stored index is the set shown";
    EXPECT_EQ(f.steadyAllocations, 0);
    EXPECT_EQ(f.statsSamples, static_cast<std::size_t>(kWeekFrames - 1)) << "every frame but the first";
}

TEST(SimulatedWeek, WallClockJumpsGiveTheAlarmsOfTheRuleWithNoBurst) {
    // Mid-interval each: back an hour on day 1, on a day on day 3, back an hour on day 5.
    const ClockJump jumps[] = {
        {1 * 2'592'000 + 1'234, -3600.0},
        {3 * 2'592'000 + 4'321, 86400.0},
        {5 * 2'592'000 + 5'678, -3600.0},
    };
    const std::vector<std::int64_t> rule = RuleAlarms(jumps);
    // 288 alarms up to the first jump back (frames 9,000 to 2,592,000), which restarts the
    // interval at 2,593,234 without one; 576 more, then the jump on a day raises one at once
    // (7,780,321); 576 up to the second jump back, which restarts at 12,965,678; 575 to the end.
    ASSERT_EQ(rule.size(), 2016u);
    const WeekFigures f = RunWeek(jumps, "jumps", false); // the stats' cost is half a logic frame's
    EXPECT_EQ(f.alarms, 2016);
    EXPECT_EQ(f.alarmFrames, rule);
    EXPECT_EQ(f.storedIndices, 2016);
    EXPECT_EQ(f.storedNotShown, 0);
    for (std::size_t i = 1; i < f.alarmFrames.size(); ++i) {
        const bool afterForwardJump = f.alarmFrames[i] == jumps[1].frame;
        EXPECT_TRUE(afterForwardJump || f.alarmFrames[i] - f.alarmFrames[i - 1] >= kIntervalFrames)
            << "a burst: alarms on frames " << f.alarmFrames[i - 1] << " and " << f.alarmFrames[i];
    }
}

} // namespace
} // namespace stardrift
