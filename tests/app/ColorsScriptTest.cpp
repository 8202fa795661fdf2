// The colours window's script: only tap, drag, shot and quit are taken (a refusal names the line
// and the word found), taps and drags reach the converter's sliders through the router on the
// frames they are due, a drag ends with its up on the first frame past its seconds, shots are
// handed back and nothing runs after a quit.
#include "app/script/ColorsScript.h"

#include "app/overlay/ColorsDemo.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"
#include "engine/UiLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stardrift {
namespace {

std::vector<TimedCommand> Parsed(std::string_view text) {
    Result<std::vector<TimedCommand>> script = ParseScript(text);
    EXPECT_TRUE(script) << script.Error();
    return script ? *script : std::vector<TimedCommand>{};
}

TEST(ColorsScriptCheckTest, TakesTapDragShotAndQuitAndNamesTheFirstOtherCommand) {
    EXPECT_TRUE(
        ColorsScript::Check(Parsed("at 0 tap 1 2\nat 0 drag 1 2 3 4 0.5\nat 1 shot a.png\nat 2 quit\n")));
    const struct {
        const char* script;
        const char* error;
    } refused[] = {
        {"at 0 tap 1 2\nat 1 click openSettingsButton\n",
         "script line 2: colors takes tap, drag, shot and quit; found click"},
        {"at 0 host activity true\n", "script line 1: colors takes tap, drag, shot and quit; found host"},
        {"at 0 slide R 3\n", "script line 1: colors takes tap, drag, shot and quit; found slide"},
    };
    for (const auto& r : refused) {
        const Status checked = ColorsScript::Check(Parsed(r.script));
        ASSERT_FALSE(checked) << r.script;
        EXPECT_EQ(checked.Error(), r.error);
    }
}

class ColorsScriptTest : public ::testing::Test {
protected:
    // Runs script a frame at a time at 10 frames per second until it is done or quits; returns the
    // frames run. Each shot due is recorded with the slider R's value when it is taken.
    int Run(std::string_view text) {
        ColorsScript script(Parsed(text), demo.Pointer());
        int frame = 0;
        for (; frame < 100; ++frame) {
            const double now = frame * 0.1;
            std::vector<std::string> due;
            EXPECT_TRUE(script.RunDue(now, due));
            if (script.Quitting()) {
                break;
            }
            demo.Step(0.1f);
            for (const std::string& shot : due) {
                shots.push_back(shot + "=" + std::to_string(static_cast<int>(demo.Converter().R->Value())));
            }
            if (script.Finished() && now >= script.LastAt()) {
                break;
            }
        }
        return frame;
    }
    // The point at share of slider R's width, on its middle line, as "X Y".
    std::string OnR(float share) {
        const ScreenRect r = ScreenRectOf(*demo.Find("R"), demo.Ctx().screen);
        return std::to_string(r.x + r.width * share) + " " + std::to_string(r.y + r.height / 2);
    }

    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    ColorsDemo demo{AppServices{&log, &clock, &random, &prefs}, {1280, 720}};
    std::vector<std::string> shots;
};

TEST_F(ColorsScriptTest, ATapSetsTheSliderWhereItLands) {
    Run("at 0.2 tap " + OnR(0.9999f) + "\nat 0.3 shot a.png\n"); // the right end: a pixel further is off it
    EXPECT_EQ(shots, std::vector<std::string>{"a.png=255"});
    EXPECT_EQ(demo.Converter().rgb.r, 1.0f);
}

TEST_F(ColorsScriptTest, ADragMovesTheSliderFrameByFrameAndEndsAtItsEnd) {
    // From the left end to the right over one second: half way at 0.5 s, the end at 1 s.
    Run("at 0 drag " + OnR(0.0f) + " " + OnR(1.0f) + " 1\nat 0.5 shot mid.png\nat 1.2 shot end.png\n");
    ASSERT_EQ(shots.size(), 2u);
    const int mid = std::stoi(shots[0].substr(shots[0].find('=') + 1));
    EXPECT_NEAR(mid, 128, 3);
    EXPECT_EQ(shots[1], "end.png=255");
    EXPECT_EQ(demo.Pointer().PointersDown(), 0u) << "the drag's pointer is up";
}

TEST_F(ColorsScriptTest, NothingRunsAfterAQuit) {
    const float before = demo.Converter().R->Value();
    EXPECT_EQ(Run("at 0.2 quit\nat 0.3 tap " + OnR(1.0f) + "\nat 0.4 shot late.png\n"), 2);
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(demo.Converter().R->Value(), before);
}

} // namespace
} // namespace stardrift
