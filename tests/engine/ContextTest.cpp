// The context's two halves: the services are checked once, when it is made (each required one
// missing is named, in release builds too; the optional ones may be missing), and the frame
// state is the part the running scene writes.
#include "engine/Context.h"

#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace stardrift {
namespace {

// Each round takes a complete set, nulls one pointer and compares the whole message, so a changed
// word in CheckServices breaks this table too.
TEST(Services, EachMissingRequiredServiceIsNamedWithWhatToGive) {
    struct Case {
        void (*drop)(Services&);
        std::string line;
    };
    const Case cases[] = {
        {[](Services& s) { s.log = nullptr; },
         "Services::log is missing: give the context a Log (StderrLog, or FakeLog in tests)"},
        {[](Services& s) { s.clock = nullptr; },
         "Services::clock is missing: give the context a WallClock (SystemWallClock, or FakeWallClock in "
         "tests)"},
        {[](Services& s) { s.random = nullptr; },
         "Services::random is missing: give the context a Random (SystemRandom, or FakeRandom in tests)"},
        {[](Services& s) { s.prefs = nullptr; },
         "Services::prefs is missing: give the context a PreferenceStore (the SQLite store, or "
         "FakePreferenceStore in tests)"},
        {[](Services& s) { s.sensors = nullptr; },
         "Services::sensors is missing: give the context Sensors (ManualSensors at rest, or FakeSensors in "
         "tests)"},
        {[](Services& s) { s.tweens = nullptr; },
         "Services::tweens is missing: give the context a Tweens (TweenRunner, or FakeTweens in tests)"},
        {[](Services& s) { s.touch = nullptr; },
         "Services::touch is missing: give the context a TouchInput (TouchTracker, or FakeTouchInput in "
         "tests)"},
    };
    FakeServices fakes;
    for (const Case& c : cases) {
        // A new set for each round, so exactly one service is missing; with a set kept between
        // rounds, the second would lack both log and clock.
        Services s = fakes.All();
        c.drop(s);
        const Status checked = CheckServices(s);
        // The assert ends the test at the first missing service that is accepted, so a message is
        // only compared for a set that was refused.
        ASSERT_FALSE(checked) << c.line;
        EXPECT_EQ(checked.Error(), c.line);
    }
    // A default Services lacks everything, and log is reported, so cases[0] has to stay the log
    // case.
    EXPECT_EQ(CheckServices(Services{}).Error(), cases[0].line) << "the first missing one is named";
}

TEST(Services, HostAndUtilityAreOptional) {
    FakeServices fakes;
    Services s = fakes.All();
    EXPECT_TRUE(CheckServices(s));
    s.host = nullptr;
    s.utility = nullptr;
    EXPECT_TRUE(CheckServices(s));

    // The optional two come back as pointers, null when not given, while the required ones come
    // back as references; whoever uses Host or Utility must test for null.
    const Context context{s};
    EXPECT_EQ(context.Host(), nullptr);
    EXPECT_EQ(context.Utility(), nullptr);
}

TEST(Context, HandsOutExactlyTheServicesItWasGiven) {
    FakeServices fakes;
    const Context context{fakes.All(), {800, 600}};
    // Addresses are compared, not values: the context must hand out the very object it was given,
    // so a test can steer the code under it through its fakes.
    EXPECT_EQ(&context.GetLog(), &fakes.log);
    EXPECT_EQ(&context.GetClock(), &fakes.clock);
    EXPECT_EQ(&context.GetRandom(), &fakes.random);
    EXPECT_EQ(&context.GetPrefs(), &fakes.prefs);
    EXPECT_EQ(&context.GetSensors(), &fakes.sensors);
    EXPECT_EQ(&context.GetTweens(), &fakes.tweens);
    EXPECT_EQ(&context.GetTouch(), &fakes.touch);
    EXPECT_EQ(context.Host(), &fakes.host);
    EXPECT_EQ(context.Utility(), &fakes.utility);
    EXPECT_EQ(context.screen.width, 800);
    EXPECT_EQ(context.screen.height, 600);
    EXPECT_EQ(context.mainCamera, nullptr);
}

// Not an assert: the tests are built with NDEBUG as well, and the refusal must hold there too.
TEST(ContextDeathTest, MadeWithoutARequiredServiceTheProgramEndsNamingIt) {
    FakeServices fakes;
    Services s = fakes.All();
    s.prefs = nullptr;
    // Googletest runs the statement in a child process, so the ending program does not take the
    // tests along. The text is a pattern searched for in the child's error output, so the rest of
    // the message may follow it.
    EXPECT_DEATH({ const Context context{s}; },
                 "stardrift: Services::prefs is missing: give the context a PreferenceStore");
}

} // namespace
} // namespace stardrift
