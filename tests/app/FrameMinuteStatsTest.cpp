// The last minute's frame rate and CPU time per frame over series of frames a wallpaper draws:
// steady, warming up, paused for longer and shorter than the minute, bursts; and that adding a
// frame allocates nothing.
#include "app/hosts/FrameMinuteStats.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stardrift {
namespace {

// Frames at a steady rate from `from` (its first frame) up to, not including, `to`.
struct Stretch {
    double from;
    double to;
    double fps;
    double cpuMs;
};

void Draw(FrameMinuteStats& stats, const std::vector<Stretch>& stretches) {
    for (const Stretch& s : stretches) {
        const int frames = static_cast<int>((s.to - s.from) * s.fps + 0.5);
        for (int i = 0; i < frames; ++i) {
            stats.AddFrame(s.from + i / s.fps, s.cpuMs / 1000.0);
        }
    }
}

struct SeriesCase {
    std::string name;
    std::vector<Stretch> stretches;
    double now;
    double fps;
    double cpuMs;
    // The window is made of whole seconds, so once it spans a full minute its edge may take in
    // up to one second more or less of frames than an exact minute: about 1/60 of the rate.
    double fpsTolerance;
};

TEST(FrameMinuteStatsTest, FiguresOverTheLastMinuteOfEachSeries) {
    const std::vector<SeriesCase> cases = {
        {"nothing drawn yet", {}, 10.0, 0.0, 0.0, 0.0},
        {"one frame has no rate yet", {{5.0, 5.01, 100.0, 4.0}}, 5.5, 0.0, 4.0, 0.0},
        // Under a minute: measured from the first frame, so the rate is right from the start.
        {"steady 30 fps for 10 s", {{0.0, 10.0, 30.0, 1.2}}, 10.0 - 1.0 / 30, 30.0, 1.2, 1e-9},
        {"steady 30 fps for 2 min", {{0.0, 120.0, 30.0, 2.0}}, 120.0 - 1.0 / 30, 30.0, 2.0, 0.6},
        {"steady 144 fps for 3 min", {{0.0, 180.0, 144.0, 0.5}}, 180.0 - 1.0 / 144, 144.0, 0.5, 2.5},
        // Nothing drawn for a whole minute: nothing to report.
        {"paused longer than a minute", {{0.0, 30.0, 30.0, 2.0}}, 100.0, 0.0, 0.0, 0.0},
        // Drawing again after it: the old run is forgotten, the new one measured at once.
        {"resumed after a long pause",
         {{0.0, 30.0, 30.0, 2.0}, {100.0, 110.0, 60.0, 3.0}},
         110.0 - 1.0 / 60,
         60.0,
         3.0,
         1e-9},
        // A shorter break is part of the minute: half of it drawn at 30 fps averages 15.
        {"paused for half the minute",
         {{0.0, 60.0, 30.0, 2.0}, {90.0, 120.0, 30.0, 2.0}},
         120.0 - 1.0 / 30,
         15.0,
         2.0,
         0.6},
        // One frame a second, then a burst of 100 in the last second: 58 + 100 frames of the
        // window [2 s, 61 s], and their CPU time averaged by frame, not by second.
        {"a burst after a slow minute",
         {{0.0, 60.0, 1.0, 1.0}, {60.0, 61.0, 100.0, 10.0}},
         61.0,
         158.0 / 59.0,
         (58 * 1.0 + 100 * 10.0) / 158.0,
         0.05},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMinuteStats stats;
        Draw(stats, c.stretches);
        EXPECT_NEAR(stats.Fps(c.now), c.fps, c.fpsTolerance);
        EXPECT_NEAR(stats.CpuMsPerFrame(c.now), c.cpuMs, 0.05); // mean of whole ms values
    }
}

TEST(FrameMinuteStatsTest, OldFramesLeaveTheWindowAsTimePasses) {
    FrameMinuteStats stats;
    Draw(stats, {{0.0, 30.0, 30.0, 2.0}, {30.0, 60.0, 10.0, 8.0}});
    // Expected: the frames of exactly the minute before, (now - 60, now]. The whole-second window
    // may count one second more or less at its edge: the rate there over 60 for the fps, and
    // those frames' share of the mean for the CPU time.
    struct Seen {
        double now, fps, cpuMs, fpsTolerance, cpuTolerance;
    };
    for (const Seen& s : {
             Seen{60.0, (900 + 300) / 60.0, (900 * 2.0 + 300 * 8.0) / 1200.0, 0.5, 0.1},
             Seen{75.0, (450 + 300) / 60.0, (450 * 2.0 + 300 * 8.0) / 750.0, 0.5, 0.15},
             Seen{100.0, 200 / 60.0, 8.0, 0.2, 1e-9}, // only the slow frames are left
             Seen{120.0, 0.0, 0.0, 0.0, 0.0},         // the last frame is a minute old
         }) {
        SCOPED_TRACE(s.now);
        EXPECT_NEAR(stats.Fps(s.now), s.fps, s.fpsTolerance);
        EXPECT_NEAR(stats.CpuMsPerFrame(s.now), s.cpuMs, s.cpuTolerance);
    }
}

TEST(FrameMinuteStatsTest, AddingFramesAndReadingTheFiguresAllocateNothing) {
    FrameMinuteStats stats;
    testing::AllocationHook hook;
    double fps = 0.0;
    for (int i = 0; i < 240 * 90; ++i) { // 90 s at 240 fps: the ring wraps
        stats.AddFrame(i / 240.0, 0.001);
        fps += stats.Fps(i / 240.0) + stats.CpuMsPerFrame(i / 240.0);
    }
    EXPECT_EQ(hook.Count(), 0);
    EXPECT_GT(fps, 0.0);
}

} // namespace
} // namespace stardrift
