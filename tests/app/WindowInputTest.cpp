// The settings window's input on the assembled app: Escape closes what lies in front (an open
// list, a window before the panel) as the back key or a tap on its close button would, pointers
// reach the overlay's widgets through the router and the touch facility on nothing (y counted
// from the bottom there, as the engine's touches are), and the mouse's velocity is the
// gyroscope's rate, back to rest when the mouse rests or leaves.
#include "app/hosts/WindowInput.h"

#include "backends/fake/FakeDeviceUtility.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"
#include "engine/UiLayout.h"
#include "engine/UiWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace stardrift {
namespace {

class WindowInputTest : public ::testing::Test {
protected:
    void Click(const char* name) { app.GetOverlay().Find(name)->GetComponent<UiButton>()->Click(); }
    bool Shown(const char* name) { return app.GetOverlay().Find(name)->ActiveInHierarchy(); }
    // A press and release at the middle of the element, as a mouse click gives them.
    void Tap(const char* name) {
        const ScreenRect r = ScreenRectOf(*app.GetOverlay().Find(name), app.Ctx().screen);
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        DeliverPointer(app, WindowEvent::Kind::PointerDown, 0, x, y);
        DeliverPointer(app, WindowEvent::Kind::PointerUp, 0, x, y);
    }

    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    FakeDeviceUtility utility = [] {
        FakeDeviceUtility u;
        u.activity = true; // the settings activity: the open-settings button shows
        return u;
    }();
    App app{AppServices{&log, &clock, &random, &prefs, nullptr, nullptr, &utility}, {1080, 2340}};
};

TEST_F(WindowInputTest, EscapeClosesTheOpenListThenTheFrontmostWindowThenThePanelThenNothing) {
    app.Step(0.02f);
    EXPECT_FALSE(CloseFrontmost(app)) << "nothing is open";
    Tap("openSettingsButton");
    ASSERT_TRUE(Shown("settingsPanel")) << "a click on the button opened the panel";
    Tap("fpsDropdown");
    ASSERT_TRUE(app.Pointer().OpenList().Open());
    Click("openAboutButton");
    ASSERT_TRUE(Shown("aboutWindow"));

    EXPECT_TRUE(CloseFrontmost(app));
    EXPECT_FALSE(app.Pointer().OpenList().Open()) << "the list first";
    EXPECT_TRUE(Shown("aboutWindow"));

    EXPECT_TRUE(CloseFrontmost(app));
    EXPECT_FALSE(Shown("aboutWindow"));
    EXPECT_TRUE(Shown("settingsPanel")) << "the window before the panel";

    EXPECT_TRUE(CloseFrontmost(app));
    EXPECT_FALSE(Shown("settingsPanel"));
    EXPECT_TRUE(Shown("openSettingsButton"));
    EXPECT_FALSE(CloseFrontmost(app));
}

TEST_F(WindowInputTest, APressOnNothingIsAFingerCountedFromTheBottom) {
    app.Step(0.02f);
    std::vector<Finger> updates, ups;
    Connection u = app.Touch().OnFingerUpdate([&](const Finger& f) { updates.push_back(f); });
    Connection r = app.Touch().OnFingerUp([&](const Finger& f) { ups.push_back(f); });
    DeliverPointer(app, WindowEvent::Kind::PointerDown, 3, 100.0f, 40.0f);
    app.Touch().Advance();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].index, 3);
    EXPECT_EQ(updates[0].screenX, 100.0f);
    EXPECT_EQ(updates[0].screenY, 2300.0f);
    DeliverPointer(app, WindowEvent::Kind::PointerMove, 3, 110.0f, 60.0f);
    DeliverPointer(app, WindowEvent::Kind::PointerUp, 3, 120.0f, 80.0f);
    app.Touch().Advance();
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].screenX, 120.0f);
    EXPECT_EQ(ups[0].screenY, 2260.0f);
    EXPECT_EQ(app.Touch().FingersDown(), 0u);
}

// The preview hides the overlay: a press where a hidden button sits must not reach it (a reset
// the user cannot see loses their settings), while the back button and a swipe still work.
TEST_F(WindowInputTest, InThePreviewPressesReachOnlyTheBackButtonAndTheScene) {
    const auto centre = [](const ScreenRect& r) { return std::pair{r.x + r.width / 2, r.y + r.height / 2}; };
    int backs = 0;
    app.Pointer().SetBackAction([&] { // as the window host's: leaving shows the overlay again
        ++backs;
        ShowPreview(app, false);
    });
    const auto tapBack = [&] {
        const auto [x, y] = centre(app.Pointer().BackButton());
        DeliverPointer(app, WindowEvent::Kind::PointerDown, 0, x, y);
        DeliverPointer(app, WindowEvent::Kind::PointerUp, 0, x, y);
    };
    std::vector<std::string> clicks;
    std::vector<Connection> bound;
    for (const char* name : {"resetButton", "openSettingsButton"}) {
        bound.push_back(app.GetOverlay().Find(name)->GetComponent<UiButton>()->OnClick().Bind(
            [&clicks, name] { clicks.emplace_back(name); }));
    }
    app.Step(0.02f);
    app.Store().SaveColor2(Color{0.0f, 1.0f, 0.0f, 1.0f}); // something a reset would lose
    const FakePreferenceStore::Entries stored = prefs.entries;

    ShowPreview(app, true);
    EXPECT_FALSE(app.Pointer().OverlayShown());
    Tap("openSettingsButton");
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(Shown("settingsPanel"));
    tapBack();
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(app.Pointer().OverlayShown());
    Tap("openSettingsButton");
    EXPECT_EQ(clicks, std::vector<std::string>{"openSettingsButton"}) << "back in the settings, it works";
    ASSERT_TRUE(Shown("settingsPanel"));

    ShowPreview(app, true); // the set-wallpaper button's preview, entered from the open panel
    clicks.clear();
    Tap("resetButton");
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(prefs.entries, stored) << "no stored entry changed";
    app.Step(1.0f / 60); // the taps' fingers lift before the drag goes down
    // A drag across the hidden panel is a finger on the scene: the camera goes to the next path.
    const float y = centre(ScreenRectOf(*app.GetOverlay().Find("resetButton"), app.Ctx().screen)).second;
    DeliverPointer(app, WindowEvent::Kind::PointerDown, 0, 800.0f, y);
    app.Step(1.0f / 60);
    DeliverPointer(app, WindowEvent::Kind::PointerMove, 0, 300.0f, y);
    DeliverPointer(app, WindowEvent::Kind::PointerUp, 0, 300.0f, y);
    for (int i = 0; i < 180; ++i) {
        app.Step(1.0f / 60);
    }
    EXPECT_GT(app.GetScene().Find("cameraBase")->GetTransform().Position().x, 0.1f) << "the swipe moved it";
    EXPECT_EQ(prefs.entries, stored);

    tapBack();
    EXPECT_EQ(backs, 2);
    Tap("resetButton");
    EXPECT_EQ(clicks, std::vector<std::string>{"resetButton"}) << "back in the settings, it works";
    EXPECT_EQ(prefs.entries, stored) << "it asks first";
    app.Step(1.0f / 60);
    Tap("confirmResetButton");
    EXPECT_NE(prefs.entries, stored) << "and resets";
}

TEST(MouseGyroTest, TheRateIsTheMousesVelocityAndRestsWithIt) {
    ManualSensors sensors;
    sensors.SetGyroscopeEnabled(true);
    MouseGyro gyro;
    const ScreenSize drawable{500, 1000};
    gyro.Moved(40.0f, 0.0f);
    gyro.BeforeFrame(1.0, drawable, sensors);
    EXPECT_EQ(sensors.GyroscopeRotationRate(), Vec3{}) << "no frame before: no time to divide by";

    gyro.Moved(30.0f, -50.0f); // in two moves: they add up
    gyro.Moved(20.0f, -50.0f);
    gyro.BeforeFrame(1.1, drawable, sensors);
    const Vec3 rate = sensors.GyroscopeRotationRate();
    EXPECT_NEAR(rate.y, 50.0 / 500.0 * MouseGyro::kRadiansPerWindow / 0.1, 1e-4);
    EXPECT_NEAR(rate.x, -100.0 / 1000.0 * MouseGyro::kRadiansPerWindow / 0.1, 1e-4);
    EXPECT_EQ(rate.z, 0.0f);

    gyro.BeforeFrame(1.2, drawable, sensors);
    EXPECT_EQ(sensors.GyroscopeRotationRate(), Vec3{}) << "the mouse rests";

    gyro.Moved(10.0f, 10.0f);
    gyro.Left();
    gyro.BeforeFrame(1.3, drawable, sensors);
    EXPECT_EQ(sensors.GyroscopeRotationRate(), Vec3{}) << "the pointer went outside";

    gyro.on = false;
    gyro.Moved(10.0f, 10.0f);
    gyro.BeforeFrame(1.4, drawable, sensors);
    EXPECT_EQ(sensors.GyroscopeRotationRate(), Vec3{}) << "switched off";
}

} // namespace
} // namespace stardrift
