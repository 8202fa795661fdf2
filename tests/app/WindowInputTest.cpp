// The settings window's input on the assembled app: Escape closes what lies in front (an open
// list, a window before the panel) as the back key or a tap on its close button would, pointers
// reach the overlay's widgets through the router and the touch facility on nothing (y counted
// from the bottom there, as the engine's touches are), and the mouse's velocity is the
// gyroscope's rate, back to rest when the mouse rests or leaves.
#include "app/WindowInput.h"

#include "platform/UiLayout.h"
#include "platform/UiWidgets.h"
#include "platform/fake/FakeDeviceUtility.h"
#include "platform/fake/FakeLog.h"
#include "platform/fake/FakePreferenceStore.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/FakeWallClock.h"

#include <gtest/gtest.h>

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
