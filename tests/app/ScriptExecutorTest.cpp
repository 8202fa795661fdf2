// The script executor on the assembled app over fakes: each decoded command reaches what it
// drives (the host's reports and clock through ScriptHost, the sensors, the screen), and values
// only the scene can judge are refused with one line naming the script line.
#include "app/script/ScriptExecutor.h"
#include "app/script/NameList.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"

#include <gtest/gtest.h>

#include <sstream>

namespace stardrift {
namespace {

// Script text goes through ParseScript and the executor into an App built over fakes, and the
// effect is read from the calls RecordingHost kept, from the app's sensors, touch and screen, and
// from the log. Execute carries out a command when it is called; a drag then moves on with the
// time given to BeginFrame ahead of each app step, and a shake lasts until EndFrame. Check judges
// a list of commands without running them. The two Name functions spell host values as scripts do,
// so recorded calls can be compared with script lines.
const char* Name(ScreenStatus s) {
    switch (s) {
    case ScreenStatus::Unlocked:
        return "Unlocked";
    case ScreenStatus::LockedAndOn:
        return "LockedAndOn";
    case ScreenStatus::LockedAndOff:
        return "LockedAndOff";
    case ScreenStatus::LockedAndAOD:
        return "LockedAndAOD";
    }
    // Reached for a value outside the enumerators; "?" is no script word, so the comparison with
    // the line fails.
    return "?";
}

// Flags are lower-case words in a script, while the screen states keep the enumerators' spelling.
const char* Name(HostFlag f) {
    switch (f) {
    case HostFlag::Activity:
        return "activity";
    case HostFlag::Preview:
        return "preview";
    case HostFlag::Dark:
        return "dark";
    }
    return "?";
}

// Records each call as the script line that would make it.
class RecordingHost final : public ScriptHost {
public:
    void ReportScreenStatus(ScreenStatus s) override {
        calls.push_back(std::string("host screen ") + Name(s));
    }
    void ReportFlag(HostFlag f, bool on) override {
        calls.push_back(std::string("host ") + Name(f) + (on ? " true" : " false"));
    }
    // to_string writes six decimals and no plus sign, so +300 is recorded as "clock 300.000000".
    // That is why clock lines are not compared with their own script text.
    void AdvanceClock(double seconds) override { calls.push_back("clock " + std::to_string(seconds)); }
    std::vector<std::string> calls;
};

// GoogleTest builds a new fixture for each test, so sensors, drags and log lines carry over
// between Run calls of one test but not between tests.
class ScriptExecutorTest : public ::testing::Test {
protected:
    // Parses and runs each line in turn; false at the first the executor refuses.
    bool Run(const std::string& script) {
        // The commands run at once in the parsed order; their times are not waited for.
        auto parsed = ParseScript(script);
        // A script that doesn't parse fails the test here, so a test that expects Run to be false
        // can't pass on a parse error.
        EXPECT_TRUE(parsed.Ok()) << parsed.Error();
        // After a failed parse an empty list takes the place of the result, which must not be
        // dereferenced then.
        for (const TimedCommand& c : parsed.Ok() ? *parsed : std::vector<TimedCommand>{}) {
            if (!executor.Execute(c)) {
                return false;
            }
        }
        return parsed.Ok();
    }

    // Members are built in this order: the app takes the addresses of the four fakes, and the
    // executor takes the app, the host and the log. Moving one below its user would hand out an
    // object not yet built.
    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    App app{AppServices{&log, &clock, &random, &prefs}, {1080, 2340}};
    RecordingHost host;
    ScriptExecutor executor{app, host, log};
};

TEST_F(ScriptExecutorTest, HostCommandsReachTheHostAsWritten) {
    const std::vector<std::string> lines = {
        "host screen Unlocked",     "host screen LockedAndOn", "host screen LockedAndOff",
        "host screen LockedAndAOD", "host activity true",      "host activity false",
        "host preview true",        "host preview false",      "host dark true",
        "host dark false",
    };
    for (const std::string& line : lines) {
        // Cleared for each line, so the comparison with a list of one also catches a second,
        // unwanted call.
        host.calls.clear();
        ASSERT_TRUE(Run("at 0 " + line + "\n")) << line;
        EXPECT_EQ(host.calls, std::vector<std::string>{line}) << "no other report stands in for it";
    }
    host.calls.clear();
    ASSERT_TRUE(Run("at 0 clock +300\nat 0 clock -0.5\n"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clock 300.000000", "clock -0.500000"}));
}

TEST_F(ScriptExecutorTest, SensorsScreenAndQuitTakeTheDecodedValues) {
    ASSERT_TRUE(Run("at 0 gyro 0.5 -0.25 2\nat 0 accel 0 -0.5 0.25\nat 0 screen 640 480\n"));
    // The gyroscope is switched on after the script has set its rates, so this also shows that
    // switching it on doesn't lose them.
    app.OwnSensors().SetGyroscopeEnabled(true);
    // Exact comparison works because 0.5, -0.25 and 2 have exact float values.
    EXPECT_EQ(app.OwnSensors().GyroscopeRotationRate(), (Vec3{0.5f, -0.25f, 2.0f}));
    EXPECT_EQ(app.OwnSensors().Acceleration(), (Vec3{0.0f, -0.5f, 0.25f}));
    EXPECT_EQ(app.Ctx().screen.width, 640);
    EXPECT_EQ(app.Ctx().screen.height, 480);

    ASSERT_TRUE(Run("at 0 shake\n"));
    // The shake pushes y below -3, hence the minus sign.
    EXPECT_GT(-app.OwnSensors().Acceleration().y, 3.0f) << "the shake is well over the threshold";
    // Ending the frame must bring back the scripted acceleration, not zero.
    executor.EndFrame();
    EXPECT_EQ(app.OwnSensors().Acceleration(), (Vec3{0.0f, -0.5f, 0.25f})) << "for one frame only";

    EXPECT_FALSE(executor.Quitting());
    ASSERT_TRUE(Run("at 0 shot a.png\n"));
    EXPECT_FALSE(executor.Quitting()) << "a shot is the host's to write";
    // Quitting is a flag to be asked for; the command itself ends nothing, and Execute returns
    // true for it.
    ASSERT_TRUE(Run("at 0 quit\n"));
    EXPECT_TRUE(executor.Quitting());
}

TEST_F(ScriptExecutorTest, ADragIsADownAMoveAtEachFrameAndAnUpAtItsEnd) {
    // Outside the activity nothing of the overlay is shown: the router hands the pointer on as a
    // finger, its y turned to grow upwards.
    std::vector<std::string> seen;
    auto line = [&seen](const char* what, const Finger& f) {
        seen.push_back(std::string(what) + " " + std::to_string(f.index) + " at " +
                       std::to_string(static_cast<int>(f.screenX)) + "," +
                       std::to_string(static_cast<int>(f.screenY)));
    };
    const Connection updates = app.Touch().OnFingerUpdate([&](const Finger& f) { line("finger", f); });
    const Connection lifts = app.Touch().OnFingerUp([&](const Finger& f) { line("lift", f); });
    // The executor places the pointers for the given time first, and the app's step then passes
    // them on. The step stays 0.25 s even where the time jumps from 0.25 to 1.0, so the drag has
    // to follow BeginFrame's time and not the sum of the steps.
    auto frame = [&](double now) {
        executor.BeginFrame(now);
        app.Step(0.25f);
    };
    auto drag = ParseScript("at 0 drag 100 340 500 140 1\nat 0 drag 10 10 10 10 0\n");
    ASSERT_TRUE(drag.Ok()) << drag.Error();
    executor.BeginFrame(0.0);
    ASSERT_TRUE(executor.Execute((*drag)[0]));
    // Both drags start in the same frame, so they need fingers of their own: 1 and 2, in the order
    // executed.
    ASSERT_TRUE(executor.Execute((*drag)[1]));
    app.Step(0.25f);
    // A quarter of the first drag is done: x is 100 + 0.25 * 400 = 200, and y is 340 - 0.25 * 200
    // = 290, seen as 2340 - 290 = 2050.
    frame(0.25);
    EXPECT_TRUE(executor.Dragging());
    frame(1.0);
    // The end time counts as ended: a drag of 1 s begun at 0 is over at exactly 1.0.
    EXPECT_FALSE(executor.Dragging());
    // One more frame after both have ended; the list holds one lift for each finger and nothing
    // after the last, so an ended drag isn't repeated.
    frame(1.25);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "finger 1 at 100,2000",
                        "finger 2 at 10,2330", // both down at 0
                        "finger 1 at 200,2050",
                        "finger 2 at 10,2330", // the drag of 0 s lifts a frame later
                        "lift 2 at 10,2330",
                        "finger 1 at 500,2200",
                        "lift 1 at 500,2200",
                    }));

    log.Clear();
    std::string ten;
    for (int i = 0; i < 10; ++i) {
        ten += "at 0 drag 1 1 2 2 5\n";
    }
    EXPECT_FALSE(Run(ten));
    // The whole log is compared, so the nine accepted drags must have logged nothing.
    EXPECT_EQ(log.lines, std::vector<std::string>{"stardrift: script line 10: more than 9 drags at once; "
                                                  "expected each to end before one more starts"});
}

TEST_F(ScriptExecutorTest, AValueTheChannelCannotTakeIsRefusedWithItsLine) {
    struct Case {
        const char* script;
        const char* line;
    };
    const Case cases[] = {
        {"at 0 raise clockStop 1\n", "stardrift: script line 1: channel \"clockStop\" takes no value"},
        {"at 0 raise starsTypeEvent\n",
         "stardrift: script line 1: channel \"starsTypeEvent\" takes a whole number"},
        {"at 0 raise starsTypeEvent 1.5\n",
         "stardrift: script line 1: channel \"starsTypeEvent\" takes a whole number"},
        {"at 0 raise starsTypeEvent 3e9\n",
         "stardrift: script line 1: channel \"starsTypeEvent\" takes a whole number"},
        {"at 0 raise clockTikTak\n", "stardrift: script line 1: channel \"clockTikTak\" takes a number"},
        {"\n\nat 0 raise nothing 1\n", "stardrift: script line 3: no channel named \"nothing\"; expected a "
                                       "channel that stardrift headless --list-names prints"},
        {"at 0 click nothing\n",
         "stardrift: script line 1: no element named \"nothing\"; expected a name that "
         "stardrift headless --list-names prints"},
        // A name is echoed as every script word is: quoted, without control characters.
        {"at 0 click \x1b[2Jgone\n",
         "stardrift: script line 1: no element named \"\\x1b[2Jgone\"; expected a name that "
         "stardrift headless --list-names prints"},
        {"at 0 raise \a\n", "stardrift: script line 1: no channel named \"\\x07\"; expected a "
                            "channel that stardrift headless --list-names prints"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(Run(c.script)) << c.script;
        // back() on an empty list is undefined, so the test stops here if nothing was logged.
        ASSERT_FALSE(log.lines.empty()) << c.script;
        EXPECT_EQ(log.lines.back(), c.line);
    }
}

TEST_F(ScriptExecutorTest, CheckJudgesTheWholeScriptAndRunsNothing) {
    auto script = ParseScript("at 0 click shareButton\n"
                              "at 0 raise clockStop\n"
                              "at 1 select fpsDropdown 10\n"
                              "at 2 select fpsDropdown 11\n"
                              "at 3 click nothing\n");
    ASSERT_TRUE(script.Ok()) << script.Error();
    EXPECT_FALSE(executor.Check(*script));
    EXPECT_EQ(log.lines, std::vector<std::string>{"stardrift: script line 4: \"fpsDropdown\" has options "
                                                  "0..10, not 11"})
        << "the first line that fails, and nothing ran before it (no share, no clock stop)";

    script->pop_back();
    script->pop_back();
    log.Clear();
    EXPECT_TRUE(executor.Check(*script));
    EXPECT_TRUE(log.lines.empty()) << "a hidden shareButton is fine until its command runs";
}

TEST_F(ScriptExecutorTest, EveryListedElementPassesTheCheckForItsKindAndNoOther) {
    std::ostringstream listing;
    // The listing has one entry to a line with tabs between its fields: type, name and kind come
    // first, and what follows depends on the entry.
    ListNames(app, {1080, 2340}, listing);
    // NAME is replaced by the listed name below. A kind missing from this table has to be refused
    // by all four commands.
    const char* commands[][2] = {{"button", "click NAME"},
                                 {"drop-down", "select NAME 0"},
                                 {"toggle", "toggle NAME on"},
                                 {"slider", "slide NAME 0.5"}};
    int checked = 0;
    std::istringstream lines(listing.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string field; std::getline(f, field, '\t');) {
            fields.push_back(field);
        }
        ASSERT_GE(fields.size(), 3u) << line;
        const std::string &type = fields[0], &name = fields[1], &kind = fields[2];
        if (type != "element") {
            // The value 1 suits channels that take any number as well as those that take a whole
            // one; a channel of "no value" would be refused if it were given one.
            const std::string raise = "at 0 raise " + name + (kind == "no value" ? "" : " 1") + "\n";
            EXPECT_TRUE(executor.Check(*ParseScript(raise))) << raise;
            continue;
        }
        for (const auto& [commandKind, form] : commands) {
            std::string command = form;
            command.replace(command.find("NAME"), 4, name);
            // A drop-down without options (no star sets here) has nothing to select.
            const bool fits = kind == commandKind && (kind != "drop-down" || fields.size() > 8);
            // Checked in both directions: the command that fits must pass, and the other three
            // must fail.
            EXPECT_EQ(executor.Check(*ParseScript("at 0 " + command + "\n")), fits)
                << command << " on " << kind;
            ++checked;
        }
    }
    // Each element adds four checks, so more than 200 means more than 50 elements. Without this,
    // an empty listing would pass the test unnoticed.
    EXPECT_GT(checked, 4 * 50) << "the overlay's elements were listed";
    // The mismatched commands above have filled the log with refusals.
    log.Clear();
    EXPECT_FALSE(executor.Check(*ParseScript("at 0 select starsDropdown 0\n")));
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "stardrift: script line 1: \"starsDropdown\" has no options to select"});
}

} // namespace
} // namespace stardrift
