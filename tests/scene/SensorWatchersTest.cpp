// The shake and orientation watchers: the threshold and interval boundaries, the stamp that
// moves only on a raise, the setting read every frame, and width changes of the screen.
#include "scene/Orientation.h"
#include "scene/ShakePhon.h"
#include "tests/scene/MotionWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace stardrift {
namespace {

using testing::MotionWorld;

struct ShakeFixture {
    MotionWorld w;
    VoidChannel shakePhoneEvent{"shakePhoneEvent"};
    ShakePhon* shake = nullptr;
    int raised = 0;
    // Initialised after the channel and the counter it uses, and released before them. Moving it
    // further up would break both.
    Connection c = shakePhoneEvent.AddListener([this] { ++raised; });

    ShakeFixture() {
        // The setting must be on, or the watcher would ignore the readings in the tests.
        w.assets.shakePhone.SetValue(true);
        shake = &w.AddInactive<ShakePhon>("shake");
        shake->S = &w.S;
        shake->shakePhoneEvent = &shakePhoneEvent;
        shake->ShakeDetectionThreshold = 2.0f;
        shake->MinShakeInterval = 0.5f;
        MotionWorld::Enable(*shake);
        w.sensors.acceleration = {0, -1, 0};
    }
    // A frame of dt with the given reading.
    void Frame(float dt, Vec3 a) {
        w.sensors.acceleration = a;
        // Steps the scene without moving the wall clock, so the intervals in these tests are
        // measured in scene time.
        w.scene.Step(dt);
    }
};

TEST(ShakePhon, ThresholdIsInclusive) {
    struct Case {
        Vec3 a;
        int raised;
    };
    // The length of the vector counts, not a single axis: for (0, -1.2, 1.6) it is the root of
    // 1.44 + 2.56, which is 2. A reading of NaN or infinity raises nothing, although infinity is
    // above the threshold.
    for (const Case& c : {Case{{2.0f, 0, 0}, 1}, Case{{1.99f, 0, 0}, 0}, Case{{0, -1.2f, 1.6f}, 1},
                          Case{{0, -1, 0}, 0}, Case{{NAN, 0, 0}, 0}, Case{{INFINITY, 0, 0}, 0}}) {
        ShakeFixture f;
        // A full second passes first, so the 0.5 s interval cannot hide the result of the
        // threshold.
        f.Frame(1.0f, c.a);
        EXPECT_EQ(f.raised, c.raised) << c.a.x << ", " << c.a.y << ", " << c.a.z;
    }
}

TEST(ShakePhon, AtMostOncePerInterval) {
    ShakeFixture f;
    // Length 3 is well over the threshold of 2, so only the timing decides.
    const Vec3 strong{3, 0, 0};
    // Quarter seconds add up exactly in binary, so the checks at exactly the interval do not hang
    // on rounding.
    f.Frame(0.25f, strong);
    EXPECT_EQ(f.raised, 0) << "the stamp starts at 0: the first shake counts after the interval";
    f.Frame(0.25f, strong);
    EXPECT_EQ(f.raised, 1) << "exactly the interval after the start";
    f.Frame(0.25f, strong);
    EXPECT_EQ(f.raised, 1);
    f.Frame(0.25f, strong);
    EXPECT_EQ(f.raised, 2) << "exactly the interval after the last raise";
    f.Frame(0.3f, strong);
    EXPECT_EQ(f.raised, 2) << "0.3 s later: ignored";
    // The raises come at 0.5, 1.0 and 1.5 s. Had the ignored sample at 1.3 s moved the stamp, only
    // 0.2 s would have passed here and this shake would be lost.
    f.Frame(0.2f, strong);
    EXPECT_EQ(f.raised, 3) << "the ignored sample did not move the stamp";
    EXPECT_FLOAT_EQ(f.shake->timeSinceLastShake, 1.5f);
}

TEST(ShakePhon, SettingIsReadEveryFrameAndTheThresholdOnce) {
    ShakeFixture f;
    f.Frame(1.0f, {3, 0, 0});
    ASSERT_EQ(f.raised, 1);
    f.w.assets.shakePhone.SetValue(false);
    f.Frame(1.0f, {3, 0, 0});
    EXPECT_EQ(f.raised, 1);
    EXPECT_FLOAT_EQ(f.shake->timeSinceLastShake, 1.0f) << "switching off keeps the stamp";
    f.w.assets.shakePhone.SetValue(true);
    f.shake->ShakeDetectionThreshold = 10.0f; // read only before the first frame
    // A strength of 3 is below the new 10 but still raises, because the watcher keeps using the
    // threshold it took at the start.
    f.Frame(1.0f, {3, 0, 0});
    EXPECT_EQ(f.raised, 2);
}

TEST(Orientation, RaisesOnWidthChangesOnly) {
    struct Case {
        const char* what;
        ScreenSize to;
        std::vector<int> raised;
    };
    // The value raised is 1 for portrait and 0 otherwise. A square counts as 0 here, whereas
    // ZoomCamera treats it as portrait.
    const Case cases[] = {
        {"turned to landscape", {2400, 1080}, {0}},
        {"square", {1500, 1500}, {0}},
        {"narrower, still portrait", {1000, 2400}, {1}},
        {"height alone", {1080, 1800}, {}},
        {"unchanged", {1080, 2400}, {}},
    };
    for (const Case& c : cases) {
        MotionWorld w;
        IntChannel orientationChange{"orientationChange"};
        std::vector<int> raised;
        Connection k = orientationChange.AddListener([&](int o) { raised.push_back(o); });
        // The screen is set before the component is enabled, so that 1080 is the width later
        // changes are compared with.
        w.context.screen = {1080, 2400};
        Orientation& o = w.AddInactive<Orientation>("orientation");
        o.orientationChange = &orientationChange;
        MotionWorld::Enable(o);
        w.scene.Step(0.016f);
        EXPECT_TRUE(raised.empty()) << "the starting orientation is not reported";
        w.context.screen = c.to;
        w.scene.Step(0.016f);
        // A second frame at the same size must stay silent: the new width has been remembered.
        w.scene.Step(0.016f);
        EXPECT_EQ(raised, c.raised) << c.what;
    }
}

TEST(Orientation, TurningBackRaisesOne) {
    MotionWorld w;
    IntChannel orientationChange{"orientationChange"};
    std::vector<int> raised;
    Connection k = orientationChange.AddListener([&](int o) { raised.push_back(o); });
    w.context.screen = {1080, 2400};
    Orientation& o = w.AddInactive<Orientation>("orientation");
    o.orientationChange = &orientationChange;
    MotionWorld::Enable(o);
    // No frame has run since enabling, and the turn is still noticed. The starting width must
    // therefore be stored by the time Enable returns, not on the first frame.
    w.context.screen = {2400, 1080};
    w.scene.Step(0.016f);
    w.context.screen = {1080, 2400};
    w.scene.Step(0.016f);
    EXPECT_EQ(raised, (std::vector<int>{0, 1}));
    EXPECT_EQ(o.width, 1080);
}

} // namespace
} // namespace stardrift
