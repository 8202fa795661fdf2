// The frame loop on the assembled app and fakes: deadlines on an absolute grid whatever the
// wake-up latency, stalls skipped rather than queued, nothing stepped or drawn while hidden, the
// capped first step after a pause while the wall-clock theme timer catches up, rate changes, a
// host's rate cap, the sink's order, and no allocation per frame.
#include "app/hosts/FrameLoop.h"
#include "app/App.h"
#include "app/starsets/Content.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakeMonotonicClock.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace stardrift {
namespace {

// Deadlines are sums of a few doubles around 5000 s: far finer than any frame.
constexpr double kTolerance = 1e-9;
constexpr double kStart = 5000.0;

struct RecordingSink final : FrameSink {
    struct Call {
        bool present; // else a draw
        int width, height;
        double time; // the view's scene time
    };
    RecordingSink() { calls.reserve(4096); } // so recording allocates nothing in the frames
    ScreenSize SurfaceSize() const override { return size; }
    void Draw(const RenderView& view) override {
        calls.push_back({false, view.width, view.height, view.time});
    }
    void Present() override { calls.push_back({true, 0, 0, 0.0}); }

    ScreenSize size{800, 600};
    std::vector<Call> calls;
};

struct Switch final : Visibility {
    bool CanBeSeen() const override { return seen; }
    bool seen = true;
};

class FrameLoopTest : public ::testing::Test {
protected:
    void Start(bool withSink = true, std::optional<double> fixedRate = std::nullopt) {
        loop.reset();
        app.reset();
        mono.now = kStart;
        sink.calls.clear();
        app = std::make_unique<App>(AppServices{&log, &wall, &random, &prefs}, ScreenSize{1080, 2340});
        for (int i = 0; i < 3; ++i) {
            app->Assets().starsDATA.Add(Template{"set" + std::to_string(i), {}, {}, {}});
        }
        loop = std::make_unique<FrameLoop>(*app, mono, withSink ? &sink : nullptr, visibility, fixedRate);
    }
    // Time passes for both clocks, as it does while the process sleeps.
    void Pass(double seconds) {
        mono.now += seconds;
        wall.AdvanceSeconds(seconds);
    }
    // Sleeps until w's deadline, woken late by late seconds.
    void Sleep(const FrameWait& w, double late = 0.0) {
        ASSERT_EQ(w.kind, FrameWait::Kind::Deadline);
        Pass(w.deadline - mono.now + late);
    }
    float LastStep() const { return app->Ctx().time.unscaledDeltaTime; }

    FakeLog log;
    FakeWallClock wall{1'800'000'000LL * kTicksPerSecond};
    FakeRandom random;
    FakePreferenceStore prefs;
    FakeMonotonicClock mono{kStart};
    RecordingSink sink;
    Switch visibility;
    std::unique_ptr<App> app;
    std::unique_ptr<FrameLoop> loop;
};

TEST_F(FrameLoopTest, DeadlinesStayOnTheGridWhateverTheWakeUpLatency) {
    Start();
    FrameWait w = loop->Turn();
    EXPECT_EQ(loop->Stepped(), 1);
    EXPECT_FLOAT_EQ(LastStep(), 1.0f / 60) << "the first frame steps one period";
    for (int k = 1; k <= 30; ++k) {
        ASSERT_EQ(w.kind, FrameWait::Kind::Deadline);
        EXPECT_NEAR(w.deadline, kStart + k / 60.0, kTolerance) << "frame " << k;
        const double late = (k % 3) * 0.004; // 0, 4 or 8 ms, each under a period
        const double before = mono.now;
        Sleep(w, late);
        w = loop->Turn();
        EXPECT_EQ(loop->Stepped(), k + 1);
        EXPECT_NEAR(LastStep(), mono.now - before, 1e-6) << "the step is the time since the last one";
    }
}

TEST_F(FrameLoopTest, AnEarlyWakeUpKeepsTheDeadlineAndRunsNothing) {
    Start();
    const FrameWait first = loop->Turn();
    Pass(0.005); // an input event arrived before the frame was due
    const FrameWait again = loop->Turn();
    EXPECT_EQ(again.kind, FrameWait::Kind::Deadline);
    EXPECT_DOUBLE_EQ(again.deadline, first.deadline);
    EXPECT_EQ(loop->Stepped(), 1);
    EXPECT_EQ(sink.calls.size(), 2u);
}

TEST_F(FrameLoopTest, MissedFramesAreSkippedNotQueued) {
    const double p = 1.0 / 60;
    struct Case {
        double periodsLate; // after the first deadline
        float step;         // the step the late frame gets
    };
    // Late frames step the real time since the last one, up to the cap.
    for (const Case& c : {Case{0.5, float(1.5 * p)}, Case{1.5, float(2.5 * p)}, Case{7.25, float(8.25 * p)},
                          Case{600.5, float(FrameLoop::kMaxStepSeconds)}}) {
        Start();
        const FrameWait first = loop->Turn();
        Sleep(first, c.periodsLate * p);
        const FrameWait w = loop->Turn();
        EXPECT_EQ(loop->Stepped(), 2) << c.periodsLate << " periods late: one frame, not a burst";
        EXPECT_NEAR(LastStep(), c.step, 1e-6) << c.periodsLate;
        ASSERT_EQ(w.kind, FrameWait::Kind::Deadline);
        const double onGrid = kStart + p * (1.0 + std::floor(c.periodsLate) + 1.0);
        EXPECT_NEAR(w.deadline, onGrid, kTolerance) << c.periodsLate << ": the first grid point after now";
        EXPECT_GT(w.deadline, mono.now);
        EXPECT_EQ(loop->Turn().deadline, w.deadline) << "asked again at once: still not due";
        EXPECT_EQ(loop->Stepped(), 2);
    }
}

TEST_F(FrameLoopTest, WhileHiddenItWaitsForAnEventAndNeitherStepsNorDraws) {
    Start();
    loop->Turn();
    const std::int64_t frameCount = app->Ctx().time.frameCount;
    visibility.seen = false;
    for (int i = 0; i < 5; ++i) {
        Pass(0.5); // woken by events (reports, input) while hidden
        EXPECT_EQ(loop->Turn().kind, FrameWait::Kind::Event);
    }
    EXPECT_EQ(loop->Stepped(), 1);
    EXPECT_EQ(loop->Drawn(), 1);
    EXPECT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(app->Ctx().time.frameCount, frameCount);

    visibility.seen = true;
    const double shownAt = mono.now;
    const FrameWait w = loop->Turn();
    EXPECT_EQ(loop->Stepped(), 2) << "the first frame after hiding is due at once";
    ASSERT_EQ(w.kind, FrameWait::Kind::Deadline);
    EXPECT_NEAR(w.deadline, shownAt + 1.0 / 60, kTolerance) << "the grid starts again where it is shown";
}

TEST_F(FrameLoopTest, TheFirstStepAfterAHiddenHourIsCappedWhileTheThemeTimerCatchesUp) {
    prefs.entries["RandomStarsTypebool"] = std::string("1"); // every 300 s on the wall clock
    Start();
    for (int i = 0; i < 10; ++i) {
        Sleep(loop->Turn());
    }
    const double sceneTime = app->Ctx().time.unscaledTime;
    visibility.seen = false;
    EXPECT_EQ(loop->Turn().kind, FrameWait::Kind::Event);
    Pass(3600.0);
    EXPECT_EQ(loop->Turn().kind, FrameWait::Kind::Event);
    EXPECT_EQ(log.Count("CHANGE THEME"), 0u) << "nothing runs while hidden";

    visibility.seen = true;
    loop->Turn();
    EXPECT_FLOAT_EQ(LastStep(), float(FrameLoop::kMaxStepSeconds)) << "tweens move a third of a second";
    EXPECT_NEAR(app->Ctx().time.unscaledTime, sceneTime + FrameLoop::kMaxStepSeconds, 1e-6);
    EXPECT_EQ(log.Count("CHANGE THEME"), 1u) << "the wall-clock timer saw the hour, once";
}

TEST_F(FrameLoopTest, RateChangesTakeEffect) {
    struct Case {
        const char* what;
        int storedFps;                 // -1: none stored
        std::optional<double> fixed;   // the host's own rate
        int rateBetweenFrames;         // written before the third frame, as a setting would
        std::vector<double> intervals; // between the first five deadlines
    };
    const Case cases[] = {
        {"a rate chosen between frames times the frame that begins under it",
         -1,
         {},
         30,
         {1.0 / 60, 1.0 / 60, 1.0 / 30, 1.0 / 30}},
        {"a rate the first frame loads times the frame after it",
         7,
         {},
         20,
         {1.0 / 60, 1.0 / 20, 1.0 / 20, 1.0 / 20}},
        {"a fixed rate ignores the scene's", 7, 25.0, 30, {0.04, 0.04, 0.04, 0.04}},
    };
    for (const Case& c : cases) {
        prefs.entries.clear();
        if (c.storedFps >= 0) {
            prefs.entries["Fpsint"] = c.storedFps;
        }
        Start(true, c.fixed);
        std::vector<double> deadlines{mono.now};
        for (int frame = 0; frame < 4; ++frame) {
            if (frame == 2) {
                app->Ctx().render.targetFrameRate = c.rateBetweenFrames;
            }
            const FrameWait w = loop->Turn();
            deadlines.push_back(w.deadline);
            Sleep(w);
        }
        for (std::size_t i = 0; i < c.intervals.size(); ++i) {
            EXPECT_NEAR(deadlines[i + 1] - deadlines[i], c.intervals[i], kTolerance) << c.what << ", " << i;
        }
    }
}

// The host's cap (the battery rule) lengthens the period to its own while it is the slower, from
// the frame that begins under it; lifted, the scene's rate times the frames again.
TEST_F(FrameLoopTest, AHostsRateCapPacesTheFramesOnlyWhileItIsSlowerThanTheScene) {
    struct Case {
        const char* what;
        int storedFps;               // -1: none stored (60 fps)
        std::optional<double> fixed; // the host's own rate
        std::optional<double> cap;   // set before the third frame, lifted before the fifth
        std::vector<double> intervals;
    };
    const double p60 = 1.0 / 60, p20 = 1.0 / 20;
    const Case cases[] = {
        {"a cap below the scene's rate paces the frames at the cap",
         -1,
         {},
         20.0,
         {p60, p60, p20, p20, p60, p60}},
        {"a cap above the scene's rate changes nothing",
         6,
         {},
         50.0,
         {p60, 1.0 / 30, 1.0 / 30, 1.0 / 30, 1.0 / 30, 1.0 / 30}},
        {"a cap equal to the scene's rate changes nothing", 7, {}, 20.0, {p60, p20, p20, p20, p20, p20}},
        {"a fixed rate is capped too", -1, 25.0, 20.0, {0.04, 0.04, p20, p20, 0.04, 0.04}},
        {"a cap of 0 caps nothing", -1, {}, 0.0, {p60, p60, p60, p60, p60, p60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.entries.clear();
        if (c.storedFps >= 0) {
            prefs.entries["Fpsint"] = c.storedFps;
        }
        Start(true, c.fixed);
        std::vector<double> deadlines{mono.now};
        for (int frame = 0; frame < 6; ++frame) {
            if (frame == 2) {
                loop->SetRateCap(c.cap);
            } else if (frame == 4) {
                loop->SetRateCap(std::nullopt);
            }
            const FrameWait w = loop->Turn();
            deadlines.push_back(w.deadline);
            Sleep(w);
        }
        ASSERT_EQ(deadlines.size(), c.intervals.size() + 1);
        for (std::size_t i = 0; i < c.intervals.size(); ++i) {
            EXPECT_NEAR(deadlines[i + 1] - deadlines[i], c.intervals[i], kTolerance) << i;
        }
        EXPECT_EQ(app->Ctx().render.targetFrameRate, app->Record().fpsDATA.at(std::max(c.storedFps, 0)))
            << "the scene's own rate is left alone";
        EXPECT_EQ(prefs.entries.count("Fpsint"), c.storedFps >= 0 ? 1u : 0u) << "nothing saved";
    }
}

// Counted over simulated time: on battery at 20 fps a 60 fps scene draws a third of its frames,
// and back on mains it draws them all again.
TEST_F(FrameLoopTest, CappedItDrawsTheCappedNumberOfFramesPerSecond) {
    Start();
    FrameWait w = loop->Turn();
    // Frames drawn at the deadlines from the next one on, for seconds of simulated time.
    const auto framesIn = [&](double seconds) {
        const std::int64_t before = loop->Drawn();
        const double end = w.deadline + seconds;
        while (w.deadline < end - kTolerance) {
            Sleep(w);
            w = loop->Turn();
        }
        return loop->Drawn() - before;
    };
    EXPECT_EQ(framesIn(3.0), 180);
    loop->SetRateCap(20.0);
    EXPECT_EQ(framesIn(3.0), 60);
    loop->SetRateCap(std::nullopt);
    EXPECT_EQ(framesIn(3.0), 180);
}

TEST_F(FrameLoopTest, EachFrameIsDrawnAtTheSinksSizeThenPresented) {
    Start();
    Sleep(loop->Turn());
    sink.size = {1024, 768}; // resized between frames
    loop->Turn();
    ASSERT_EQ(sink.calls.size(), 4u);
    EXPECT_FALSE(sink.calls[0].present);
    EXPECT_EQ(sink.calls[0].width, 800);
    EXPECT_TRUE(sink.calls[1].present);
    EXPECT_FALSE(sink.calls[2].present);
    EXPECT_EQ(sink.calls[2].width, 1024);
    EXPECT_EQ(sink.calls[2].height, 768);
    EXPECT_TRUE(sink.calls[3].present);
    EXPECT_NEAR(sink.calls[2].time, 2.0 / 60, 1e-6) << "the view is built after the step";
}

TEST_F(FrameLoopTest, WithoutASinkTheSceneRunsAndNothingIsDrawn) {
    Start(false);
    for (int i = 0; i < 3; ++i) {
        Sleep(loop->Turn());
    }
    EXPECT_EQ(loop->Stepped(), 3);
    EXPECT_EQ(loop->Drawn(), 0);
    EXPECT_EQ(app->Ctx().time.frameCount, 3);
}

TEST(FrameLoopAllocation, AnAssembledAppAllocatesNothingAfterTheFirstFrames) {
    FakeLog log;
    FakeWallClock wall{1'800'000'000LL * kTicksPerSecond};
    FakeRandom random;
    FakePreferenceStore prefs;
    FakeMonotonicClock mono{kStart};
    App app(AppServices{&log, &wall, &random, &prefs}, ScreenSize{1080, 2340}, LoadAppContent(log));
    ASSERT_GT(app.Assets().starsDATA.Count(), 0u) << "the built-in star sets, so the frames draw stars";
    RecordingSink sink;
    Switch visibility;
    FrameLoop loop(app, mono, &sink, visibility);
    auto frame = [&] {
        const FrameWait w = loop.Turn();
        const double wait = w.kind == FrameWait::Kind::Deadline ? w.deadline - mono.now : 0.5;
        mono.now += wait;
        wall.AdvanceSeconds(wait);
    };
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    sink.calls.clear();
    testing::AllocationHook hook;
    for (int i = 0; i < 400; ++i) {
        visibility.seen = i < 150 || i >= 200; // a hidden stretch and the capped step after it
        frame();
    }
    const int allocations = hook.Count();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(loop.Stepped(), 10 + 350);
    EXPECT_FALSE(app.BuildRenderView(1, 1).stars.empty());
}

} // namespace
} // namespace stardrift
