// The scene controller: field of view, render values with their fallbacks, the star set's
// lifetime, the random clock's start and stop, the random theme draw, and Init's order.
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace stardrift {
namespace {

using testing::TestWorld;

// Keeps what three channels of a TestWorld carry: the period index of each clock start, the count
// of stops and each star set index drawn. The listeners capture this, so a Recorder must stay
// where it was built, and it must be built before the call under test to hear it.
struct Recorder {
    std::vector<int> starts;
    int stops = 0;
    std::vector<int> drawn;
    Connection a, b, c;
    explicit Recorder(TestWorld& w)
        : a(w.channels.clockStart.AddListener([this](int t) { starts.push_back(t); })),
          b(w.channels.clockStop.AddListener([this] { ++stops; })),
          c(w.channels.starsTypeEvent.AddListener([this](int s) { drawn.push_back(s); })) {}
};

// Width greater than height gives the landscape view of 58, otherwise 67, so the square 1000 x
// 1000 counts as portrait. The whole log is compared, so the call may write one line and building
// the world none.
TEST(AppManager, FieldOfViewFollowsTheScreenShape) {
    struct Case {
        int width, height;
        const char* line;
        float fov;
    };
    for (const Case& c : {Case{1080, 2340, "CAMERA ||||", 67}, Case{2340, 1080, "CAMERA ----", 58},
                          Case{1000, 1000, "CAMERA ||||", 67}}) {
        TestWorld w;
        w.context.screen = {c.width, c.height};
        w.manager->UpdateCamerFOV();
        EXPECT_EQ(w.log.lines, std::vector<std::string>{c.line}) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(w.camera->lens.fieldOfView, c.fov);
    }
}

// Report 1 gives 67, while 0 and 2 both give the landscape 58. The lines are compared to the
// character, so the space ending the portrait one counts.
TEST(AppManager, FieldOfViewFollowsOrientationReports) {
    struct Case {
        int report;
        const char* line;
        float fov;
    };
    for (const Case& c :
         {Case{1, "ORIENTATION ||| ", 67}, Case{0, "ORIENTATION ---", 58}, Case{2, "ORIENTATION ---", 58}}) {
        TestWorld w;
        w.manager->OnOrientationChange(c.report);
        EXPECT_EQ(w.log.lines, std::vector<std::string>{c.line}) << c.report;
        EXPECT_FLOAT_EQ(w.camera->lens.fieldOfView, c.fov);
    }
}

// Index 14 is still read from the quality table and 15 is past its end; for the frame rate the
// same border lies between 10 and 11. Negative indices take the same fallback, 0.8 or 60.
TEST(AppManager, QualityAndFrameRateFallBackToTheirDefaultsOutsideTheTable) {
    struct Case {
        int index;
        float scale;
    };
    for (const Case& c : {Case{15, 0.8f}, Case{20, 0.8f}, Case{-1, 0.8f}, Case{14, 0.3f}, Case{0, 1.0f}}) {
        TestWorld w;
        w.manager->SetQuality(c.index);
        EXPECT_FLOAT_EQ(w.context.render.renderScale, c.scale) << "quality index " << c.index;
    }
    struct FpsCase {
        int index;
        int fps;
    };
    for (const FpsCase& c : {FpsCase{11, 60}, FpsCase{-3, 60}, FpsCase{7, 20}, FpsCase{10, 1}}) {
        TestWorld w;
        w.manager->SetFPS(c.index);
        EXPECT_EQ(w.context.render.targetFrameRate, c.fps) << "fps index " << c.index;
    }
}

TEST(AppManager, InterfaceAndWallpaperModes) {
    TestWorld w;
    w.assets.graphicQuality.SetValue(2);
    w.assets.fps.SetValue(7);

    // Interface mode sets fixed values, 0.3 and 50, although the stored indices 2 and 7 stand for
    // 0.9 and 20.
    w.manager->SetGUIquality();
    w.manager->SetGUIFps();
    EXPECT_FLOAT_EQ(w.context.render.renderScale, 0.3f);
    EXPECT_EQ(w.context.render.targetFrameRate, 50);

    // Without an argument the stored indices are read at the call, which brings the wallpaper's
    // own values back after the interface's.
    w.manager->SetQuality();
    w.manager->SetFPS();
    EXPECT_FLOAT_EQ(w.context.render.renderScale, 0.9f);
    EXPECT_EQ(w.context.render.targetFrameRate, 20);

    w.assets.graphicQuality.SetValue(99); // another tool stored nonsense
    w.assets.fps.SetValue(-5);
    w.manager->SetQuality();
    w.manager->SetFPS();
    EXPECT_FLOAT_EQ(w.context.render.renderScale, 0.8f) << "never read outside the table";
    EXPECT_EQ(w.context.render.targetFrameRate, 60);
}

// Each call builds anew. The collection starts empty, so the counting template is index 0; the
// child copy2 marks the second build, and a root count of before + 1 shows that the first copy
// left the scene without a step in between.
TEST(AppManager, SetStarsKeepsExactlyOneFreshCopy) {
    TestWorld w(0);
    int builds = 0;
    w.assets.starsDATA.Add(testing::CountingTemplate("shell", builds));
    const std::size_t before = w.scene.RootCount();

    w.manager->SetStars(0);
    SceneObject* first = w.manager->ActiveStars();
    w.manager->SetStars(0);
    SceneObject* second = w.manager->ActiveStars();

    ASSERT_NE(second, nullptr);
    EXPECT_EQ(builds, 2) << "rebuilt even for the same index";
    EXPECT_EQ(w.scene.RootCount(), before + 1);
    EXPECT_NE(second->Find("copy2"), nullptr);
    EXPECT_NE(first, second);
}

TEST(AppManager, SetStarsOutsideTheCollection) {
    struct Case {
        int templates;
        int starsTypeDef;
        int index;
        const char* expected; // name of the set shown afterwards, "" for none
    };
    const Case cases[] = {
        {3, 0, 2, "stars2"},  {3, 0, 3, "stars0"},
        {3, 1, -1, "stars1"}, {3, 7, 5, "stars2"}, // default outside too: the set shown before stays
        {0, 0, 0, ""},                             // empty collection: nothing to show, nothing read
    };
    for (const Case& c : cases) {
        TestWorld w(c.templates);
        w.S.starsTypeDef = c.starsTypeDef;
        // A set shown beforehand makes "nothing changed" visible: with 3 templates, index 5 and
        // default 7 are both out of range, so stars2 remains. Index 3 with default 0 goes to
        // stars0 instead.
        if (c.templates > 0) {
            w.manager->SetStars(2);
        }
        w.manager->SetStars(c.index);
        SceneObject* shown = w.manager->ActiveStars();
        EXPECT_EQ(shown ? shown->Name() : std::string(), c.expected)
            << c.templates << " templates, default " << c.starsTypeDef << ", index " << c.index;
    }
}

// Indices 0 and 5 have speeds of their own; 6 and -1 lie outside and both get 0.015.
TEST(AppManager, CameraSpeedWithFallback) {
    struct Case {
        int index;
        float speed;
    };
    for (const Case& c : {Case{0, 0.008f}, Case{5, 0.02f}, Case{6, 0.015f}, Case{-1, 0.015f}}) {
        TestWorld w;
        w.manager->SetSpeedCamera(c.index);
        EXPECT_FLOAT_EQ(w.dolly->speed, c.speed) << c.index;
    }
}

TEST(AppManager, BackgroundColourGoesToColor2) {
    TestWorld w;
    w.manager->SetBackgroundColor(Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(w.background.GetColor("_Color2"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    w.assets.backgroundColor.SetValue({0.5f, 0.5f, 0.5f, 1.0f});
    w.manager->SetBackgroundColor();
    EXPECT_EQ(w.background.GetColor("_Color2"), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(w.background.GetColor("_Color1"), Color{}) << "only _Color2 is the background";
}

TEST(AppManager, RandomClockStartsOrStops) {
    TestWorld w;
    Recorder r(w);
    w.assets.randomTimer.SetValue(4);

    // With the stored switch off both forms of InitRandom stop the clock, whatever period is
    // passed. The handlers go by their own argument, so true starts it with the stored index 4
    // while the setting still says false.
    w.assets.randomStarsType.SetValue(false);
    w.manager->InitRandom();
    w.manager->InitRandom(6);
    EXPECT_EQ(r.stops, 2);
    w.manager->OnRandomColor(true);
    w.manager->OnRandomStarsType(true);
    EXPECT_EQ(r.starts, (std::vector<int>{4, 4})) << "the switch's handlers decide on their argument";

    // Now a passed 6 is sent as it is and the plain call sends the stored 4. The handler's false
    // stops the clock though the setting is on, which makes the third stop.
    w.assets.randomStarsType.SetValue(true);
    w.manager->InitRandom(6);
    w.manager->InitRandom();
    w.manager->OnRandomStarsType(false);
    EXPECT_EQ(r.starts, (std::vector<int>{4, 4, 6, 4}));
    EXPECT_EQ(r.stops, 3);
}

TEST(AppManager, ClockAlarmDrawsAStarSetOnlyWhenTheRandomChangeIsOn) {
    TestWorld off;
    Recorder offRecorder(off);
    off.assets.randomStarsType.SetValue(false);
    off.manager->OnClockAlarm();
    EXPECT_EQ(off.log.lines, std::vector<std::string>{"CHANGE THEME"});
    EXPECT_TRUE(offRecorder.drawn.empty());
    EXPECT_TRUE(off.random.intCalls.empty());

    TestWorld on;
    Recorder onRecorder(on);
    on.assets.randomStarsType.SetValue(true);
    // If three sets are drawn evenly, 200 alarms miss one with a chance of about 3 x (2/3)^200,
    // next to nothing. The upper bound in the recorded call (0, 3) is exclusive, so 3 must not
    // turn up among the drawn.
    for (int i = 0; i < 200; ++i) {
        on.manager->OnClockAlarm();
    }
    EXPECT_EQ(on.log.Count("CHANGE THEME"), 200u);
    EXPECT_EQ(std::set<int>(onRecorder.drawn.begin(), onRecorder.drawn.end()), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(on.random.intCalls.front(), (std::pair<int, int>{0, 3})) << "integers 0 to count - 1";

    TestWorld empty(0);
    Recorder emptyRecorder(empty);
    empty.assets.randomStarsType.SetValue(true);
    empty.manager->OnClockAlarm();
    EXPECT_EQ(empty.log.lines, std::vector<std::string>{"CHANGE THEME"});
    EXPECT_TRUE(emptyRecorder.drawn.empty()) << "an empty collection has nothing to draw from";
}

TEST(AppManager, ShakeOnlyWritesItsLine) {
    TestWorld w;
    w.manager->OnShakePhone();
    EXPECT_EQ(w.log.lines, std::vector<std::string>{"SHAKE PHONE CHANGE COLOR"});
}

TEST(AppManager, InitAppliesEverySettingAndStartsTheClock) {
    TestWorld w;
    Recorder r(w);
    w.context.screen = {2340, 1080};
    // The stored values lead to results other than the fallbacks, so a step of Init that is left
    // out shows: 14 gives 0.3 and not 0.8, 7 gives 20 and not 60, speed 0 gives 0.008 and not
    // 0.015.
    w.assets.graphicQuality.SetValue(14);
    w.assets.fps.SetValue(7);
    w.assets.backgroundColor.SetValue({0.2f, 0.1f, 0.0f, 1.0f});
    w.assets.starsType.SetValue(1);
    w.assets.speedCamera.SetValue(0);
    w.assets.randomStarsType.SetValue(true);
    w.assets.randomTimer.SetValue(4);

    w.manager->Init();

    // The camera's line is the whole log, so the other steps of Init must write nothing.
    EXPECT_EQ(w.log.lines, std::vector<std::string>{"CAMERA ----"});
    EXPECT_FLOAT_EQ(w.camera->lens.fieldOfView, 58);
    EXPECT_FLOAT_EQ(w.context.render.renderScale, 0.3f);
    EXPECT_EQ(w.context.render.targetFrameRate, 20);
    EXPECT_EQ(w.background.GetColor("_Color2"), (Color{0.2f, 0.1f, 0.0f, 1.0f}));
    ASSERT_NE(w.manager->ActiveStars(), nullptr);
    EXPECT_EQ(w.manager->ActiveStars()->Name(), "stars1");
    EXPECT_FLOAT_EQ(w.dolly->speed, 0.008f);
    EXPECT_EQ(r.starts, std::vector<int>{4}) << "the payload is the period index, not seconds";
    EXPECT_EQ(w.S.randomTimerDATA[4], 3600);
}

// ins is static and outlives the world, so it must not be left pointing at a destroyed controller.
// The test reads it after a step, and does not ask for it to be clear straight after Destroy.
TEST(AppManager, InsIsClearedWhenTheControllerIsDestroyed) {
    TestWorld w;
    EXPECT_EQ(AppManager::ins, w.manager);
    w.scene.Destroy(w.manager->Object());
    w.scene.Step(0.02f);
    EXPECT_EQ(AppManager::ins, nullptr);
}

} // namespace
} // namespace stardrift
