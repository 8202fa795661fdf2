// The random clock and its dial: interval lookup with its fallback, the alarm at exactly the
// interval's end, one alarm after a long gap, the order of events on the alarm frame, the
// 5-second reports, stop and restart with the dial's sliver, and wall-clock changes.
#include "scene/RandomClock.h"
#include "scene/ClockShape.h"
#include "tests/scene/MotionWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::MotionWorld;

// A running clock with its channels, a dial, and a trace of what the listeners saw.
struct ClockFixture {
    MotionWorld w;
    VoidChannel clockAlarm{"clockAlarm"};
    FloatChannel clockTikTak{"clockTikTak"};
    FloatVariable clockPercent{"clockPercent"};
    // The three pointers do not own anything: the components belong to the scene in w.
    RandomClock* clock = nullptr;
    ClockShape* dial = nullptr;
    UiImage* image = nullptr;
    std::vector<std::string> events; // "alarm", or "tik <payload> <percent at the raise>"
    // Declared last and therefore released first, while the channels and the event list that the
    // listeners use still exist.
    Connection a, b, c;

    // Clock and dial both stay inactive here, so a test can choose which to enable and when. They
    // share only the percent variable and the tik-tak channel.
    ClockFixture() {
        clock = &w.AddInactive<RandomClock>("clock");
        clock->S = &w.S;
        clock->clockAlarm = &clockAlarm;
        clock->clockTikTak = &clockTikTak;
        clock->clockPercent = &clockPercent;

        // Built by hand instead of with AddInactive, because the image and the dial have to sit on
        // the same object.
        SceneObject& dialObject = w.scene.CreateObject("dial");
        dialObject.SetActive(false);
        image = &dialObject.AddComponent<UiImage>();
        dial = &dialObject.AddComponent<ClockShape>();
        dial->tiktak = image;
        dial->percent = &clockPercent;

        a = clockAlarm.AddListener([this] { events.push_back("alarm"); });
        // The percent is read inside the listener, at the moment of the raise. The trace therefore
        // shows whether the clock wrote the variable before or after raising.
        b = clockTikTak.AddListener(
            [this](float f) { events.push_back("tik " + Round(f) + " " + Round(clockPercent.Value())); });
        c = clockTikTak.AddListener([this](float f) { dial->OnTikTak(f); });
    }
    // Four decimals make the trace comparable as text: 5 / 300 becomes 0.0167.
    static std::string Round(float f) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(f));
        return buffer;
    }
    // Enabling and starting both raise reports. Clearing the trace at the end leaves only what
    // happens after the start.
    void Start(int nr) {
        MotionWorld::Enable(*clock);
        MotionWorld::Enable(*dial);
        clock->StartClock(nr);
        events.clear();
    }
    // Frames of dt until seconds have passed on the wall clock.
    void Run(double seconds, float dt) {
        // The slack of 1e-9 keeps a rounding error in t from adding a frame. 295 s in frames of 5
        // s makes 59 frames; if dt does not divide the time, the last frame overshoots.
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            w.Frame(dt);
        }
    }
    int Alarms() const { return static_cast<int>(std::count(events.begin(), events.end(), "alarm")); }
};

TEST(RandomClock, IntervalFromTheTableWithFallback) {
    struct Case {
        int nr;
        int def;
        int seconds;
    };
    // Indices 0 and 9 are in the table; -1, 10 and 11 are outside and use the entry at
    // randomTimerDef. So index 10 with default 3 gives 1800, while index 4 is valid and gives 3600
    // whatever the default is.
    for (const Case& c : {Case{0, 0, 300}, Case{9, 0, 172800}, Case{10, 0, 300}, Case{11, 0, 300},
                          Case{-1, 0, 300}, Case{10, 3, 1800}, Case{4, 3, 3600}}) {
        ClockFixture f;
        f.w.S.randomTimerDef = c.def;
        // The clock is never enabled here: choosing the interval and becoming active are done by
        // StartClock itself.
        f.clock->StartClock(c.nr);
        EXPECT_EQ(f.clock->maxTime, c.seconds) << "index " << c.nr << ", default " << c.def;
        EXPECT_TRUE(f.clock->isActive);
    }
}

TEST(RandomClock, StartWritesZeroBeforeRaisingIt) {
    ClockFixture f;
    // A leftover value that would give the order away: raising before writing would be traced as
    // tik 0.0000 0.4000.
    f.clockPercent.SetValue(0.4f);
    MotionWorld::Enable(*f.dial);
    f.clock->StartClock(0);
    EXPECT_EQ(f.events, std::vector<std::string>{"tik 0.0000 0.0000"});
    EXPECT_FLOAT_EQ(f.image->FillAmount(), ClockShape::kSliver) << "a fresh start shows the sliver";
}

TEST(RandomClock, EnablingBeforeAnyStartReportsZero) {
    ClockFixture f;
    f.clockPercent.SetValue(0.7f);
    EXPECT_EQ(f.clock->SetClockPercent(), 0.0f) << "0 / 0 before the first start is 0, not NaN";
    // Set once more, so that the 0 in the trace below has to come from enabling the clock and not
    // from the direct call above.
    f.clockPercent.SetValue(0.7f);
    MotionWorld::Enable(*f.clock);
    EXPECT_EQ(f.events, std::vector<std::string>{"tik 0.0000 0.0000"});
    MotionWorld::Enable(*f.dial);
    EXPECT_FLOAT_EQ(f.image->FillAmount(), ClockShape::kSliver);
}

TEST(RandomClock, AlarmAtExactlyTheEndOfTheInterval) {
    ClockFixture f;
    f.Start(0);
    f.Run(295.0, 5.0f);
    f.w.Frame(4.9f);
    EXPECT_EQ(f.Alarms(), 0) << "299.9 s";
    // 295 + 4.9 + 0.1 reaches 300 s, so the end of the interval itself already counts as due.
    f.w.Frame(0.1f);
    EXPECT_EQ(f.Alarms(), 1) << "the first frame at T + 300 s";
    EXPECT_TRUE(f.clock->isActive) << "the alarm does not stop the clock";
}

TEST(RandomClock, ReportsEveryFiveSeconds) {
    ClockFixture f;
    f.Start(0);
    f.Run(4.5, 0.5f);
    EXPECT_TRUE(f.events.empty()) << "nothing before 5 s";
    f.w.Frame(0.5f);
    // The frame before this reached 5 s and reported 5 / 300. Ten more frames reach 10 s and
    // report 10 / 300.
    f.Run(5.0, 0.5f);
    EXPECT_EQ(f.events, (std::vector<std::string>{"tik 0.0167 0.0167", "tik 0.0333 0.0333"}))
        << "the shared float is written before the fraction is raised";
    EXPECT_NEAR(f.image->FillAmount(), 10.0f / 300.0f, 1e-6f);
}

TEST(RandomClock, OneAlarmAfterALongGapAndTheNextIntervalFromThatFrame) {
    ClockFixture f;
    f.Start(0);
    f.w.Frame(1.0f);
    // The gap covers more than 16 intervals of 300 s, but the clock does not catch up on them.
    f.w.clock.AdvanceSeconds(5000.0); // hidden: no frames for over an hour
    f.w.Frame(0.016f);
    EXPECT_EQ(f.Alarms(), 1);
    f.events.clear();
    f.w.clock.AdvanceSeconds(299.0);
    // A frame of 0 s lets the clock look at the time without moving it any further.
    f.w.Frame(0.0f);
    EXPECT_EQ(f.Alarms(), 0) << "counted from the alarm's frame, not the missed end";
    f.w.clock.AdvanceSeconds(1.0);
    f.w.Frame(0.0f);
    EXPECT_EQ(f.Alarms(), 1);
}

TEST(RandomClock, AlarmFrameThatIsAlsoAReportFrame) {
    ClockFixture f;
    f.Start(0);
    // One frame reaches the end of the interval and also spans 60 report periods, yet only a
    // single report follows the alarm.
    f.w.Frame(300.0f);
    EXPECT_EQ(f.events, (std::vector<std::string>{"tik 0.0000 0.0000", "alarm", "tik 0.0000 0.0000",
                                                  "tik 1.0000 1.0000"}))
        << "restart, alarm, 0 again, then the report with the fraction measured before the restart";
    f.events.clear();
    f.w.Frame(5.0f);
    EXPECT_EQ(f.events, std::vector<std::string>{"tik 0.0167 0.0167"}) << "the next report starts near 0";
}

TEST(RandomClock, StopKeepsThePercentAndEmptiesTheDial) {
    ClockFixture f;
    f.Start(0);
    // 24 frames of 5 s: 120 / 300 = 0.4.
    f.Run(120.0, 5.0f);
    ASSERT_FLOAT_EQ(f.clockPercent.Value(), 0.4f);
    f.events.clear();

    f.clock->StopClock();
    // Stopping raises 0 but does not write the percent, which is why the two numbers differ.
    EXPECT_EQ(f.events, std::vector<std::string>{"tik 0.0000 0.4000"});
    EXPECT_FALSE(f.clock->isActive);
    EXPECT_EQ(f.image->FillAmount(), 0.0f) << "the raised 0 empties the dial while the percent is positive";
    f.w.Frame(1000.0f);
    EXPECT_EQ(f.Alarms(), 0) << "a stopped clock does nothing";

    // Switching the dial off and on makes it fill from the shared percent, as no new report
    // arrives from the stopped clock.
    f.dial->Object().SetActive(false);
    f.dial->Object().SetActive(true);
    EXPECT_FLOAT_EQ(f.image->FillAmount(), 0.4f) << "re-enabled, the dial shows the kept fraction";

    f.clock->StartClock(0);
    EXPECT_FLOAT_EQ(f.image->FillAmount(), ClockShape::kSliver);
    // Unlike stopping, starting also resets the percent, and a percent of 0 is what brings the
    // sliver.
    EXPECT_EQ(f.clockPercent.Value(), 0.0f);
}

TEST(ClockShape, FillFromTheTikTak) {
    struct Case {
        float percent;
        float payload;
        float fill;
    };
    // The percent decides first: unless it is greater than 0, which NaN is not, the sliver shows
    // whatever the payload. Otherwise the payload is the fill, limited to 0 to 1, with NaN taken
    // as 0.
    for (const Case& c :
         {Case{0.0f, 0.5f, ClockShape::kSliver}, Case{0.3f, 0.5f, 0.5f}, Case{0.3f, 0.0f, 0.0f},
          Case{0.3f, 2.0f, 1.0f}, Case{0.3f, NAN, 0.0f}, Case{NAN, 0.5f, ClockShape::kSliver}}) {
        ClockFixture f;
        MotionWorld::Enable(*f.dial);
        f.clockPercent.SetValue(c.percent);
        f.dial->OnTikTak(c.payload);
        EXPECT_FLOAT_EQ(f.image->FillAmount(), c.fill)
            << "percent " << c.percent << ", payload " << c.payload;
    }
}

TEST(RandomClock, WallClockChanges) {
    // Daylight saving time: the local clock jumps an hour, the interval does not.
    ClockFixture dst;
    dst.Start(0);
    // A clock that measured in local time would see 3600 s go by at once and raise the alarm.
    dst.w.clock.zoneOffset += 3600LL * kTicksPerSecond;
    dst.Run(295.0, 5.0f);
    EXPECT_EQ(dst.Alarms(), 0);

    // Set forward: the alarm comes on the next frame, once.
    ClockFixture forward;
    forward.Start(0);
    forward.w.Frame(10.0f);
    forward.w.clock.AdvanceSeconds(86400.0);
    forward.w.Frame(0.016f);
    forward.w.Frame(0.016f);
    EXPECT_EQ(forward.Alarms(), 1);

    // Set back (a clock that was a year ahead corrected): no alarm, and the interval starts
    // again from that moment instead of waiting a year.
    ClockFixture back;
    back.Start(0);
    back.w.Frame(200.0f);
    back.events.clear();
    back.w.clock.AdvanceSeconds(-365.0 * 86400.0);
    // The elapsed time is now negative. The clock notices this on its next frame and restarts the
    // interval, dropping the 200 s already counted.
    back.w.Frame(0.0f);
    EXPECT_EQ(back.Alarms(), 0);
    EXPECT_EQ(back.clockPercent.Value(), 0.0f);
    EXPECT_FLOAT_EQ(back.image->FillAmount(), ClockShape::kSliver);
    back.Run(295.0, 5.0f);
    EXPECT_EQ(back.Alarms(), 0);
    back.w.Frame(5.0f);
    EXPECT_EQ(back.Alarms(), 1) << "300 s after the correction";
    EXPECT_GE(back.clock->SetClockPercent(), 0.0f);
}

} // namespace
} // namespace stardrift
