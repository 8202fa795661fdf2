// The motion parallax: setup before the first frame, the strength lookup, the gyroscope path's
// limits (a step reaching a limit is dropped whole), spring-back, the second object, the
// accelerometer path's ring, broken inputs, and no allocation per frame.
#include "scene/CameraGyroRot.h"
#include "tests/scene/MotionWorld.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stardrift {
namespace {

using testing::MotionWorld;

// For unit quaternions the dot product is the cosine of half the angle between the two rotations,
// so a tolerance of 1e-6 lets through about 0.16 degrees.
void ExpectRotation(const Quat& actual, const Quat& expected, const char* what) {
    // q and -q are the same rotation.
    const float dot =
        actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-6f) << what;
}

// A parallax on a pivot, stepped in frames of 1/8 s so that steps are exact.
struct ParallaxFixture {
    static constexpr float kDt = 0.125f;
    MotionWorld w;
    SceneObject* pivot = nullptr;
    CameraGyroRot* gyro = nullptr;

    explicit ParallaxFixture(bool hasGyroscope = true, int strengthIndex = 1) {
        // Sensors and settings are in place before the component is enabled, and it is added
        // inactive so that S and camSpirit are set before it wakes.
        w.sensors.hasGyroscope = hasGyroscope;
        w.assets.gyroscope.SetValue(true);
        w.assets.gyroscopeSpeed.SetValue(strengthIndex); // 16: a rate of 1 rad/s makes a step of 2
        pivot = &w.scene.CreateObject("pivot");
        gyro = &w.AddInactive<CameraGyroRot>("parallax");
        gyro->S = &w.S;
        gyro->camSpirit = ObjectRef(*pivot);
        MotionWorld::Enable(*gyro);
    }
    void Frame() { w.scene.Step(kDt); }
};

// Enabling alone sets ins; the rest is checked after one frame. The ring of 20 slots is there on
// both paths, with or without a gyroscope.
TEST(CameraGyroRot, FirstFrameSetsUpFromThePlatformAndTheSettings) {
    for (bool present : {true, false}) {
        ParallaxFixture f(present);
        EXPECT_EQ(CameraGyroRot::ins, f.gyro);
        f.w.sensors.rotationRate = {};
        f.Frame();
        EXPECT_EQ(f.gyro->gyroAvail, present);
        EXPECT_TRUE(f.w.sensors.gyroscopeEnabled) << "switched on, also without a gyroscope";
        EXPECT_EQ(f.gyro->accDelta.size(), 20u);
        EXPECT_EQ(f.gyro->speedGyro, 16.0f);
    }
}

// The fallback is itself an index into the same table: 5 with default 2 gives 18, 7 with default 0
// gives 12.
TEST(CameraGyroRot, StrengthWithFallback) {
    struct Case {
        int index;
        int def;
        float speed;
    };
    for (const Case& c : {Case{0, 2, 12}, Case{4, 2, 22}, Case{5, 2, 18}, Case{-1, 2, 18}, Case{7, 0, 12}}) {
        ParallaxFixture f;
        f.w.S.gyroscopeSpeedDef = c.def;
        f.gyro->SetSpeedGyro(c.index);
        EXPECT_EQ(f.gyro->speedGyro, c.speed) << "index " << c.index;
    }
}

// The limits are 12 for pitch and 15 for yaw. A step is taken only if the sum stays below the
// limit: 11 + 2 = 13 is refused and leaves 11, it is not cut to 12. The clamp touches the shown
// angle alone, so an accumulated 13 is shown as 12 but kept as 13 until the spring-back.
TEST(CameraGyroRot, AStepReachingTheLimitIsDroppedWhole) {
    struct Case {
        const char* what;
        Vec3 rot;  // accumulated before the frame
        Vec3 rate; // rad/s; x 2 is the step at 1/8 s and strength 16
        Vec3 theta;
        Vec3 rotAfter; // before the spring-back
    };
    const Case cases[] = {
        {"11 + 2 stays 11", {11, 0, 0}, {1, 0, 0}, {11, 0, 0}, {11, 0, 0}},
        {"11 + 0.5 gives 11.5", {11, 0, 0}, {0.25f, 0, 0}, {11.5f, 0, 0}, {11.5f, 0, 0}},
        {"landing exactly on the limit is dropped", {10, 0, 0}, {1, 0, 0}, {10, 0, 0}, {10, 0, 0}},
        {"yaw at its own limit, negative side", {0, -14, 0}, {0, -1, 0}, {0, -14, 0}, {0, -14, 0}},
        {"beyond the limit is shown at the limit", {13, -16, 0}, {0, 0, 0}, {12, -15, 0}, {13, -16, 0}},
        {"z never leaves 0 with a limit of 0", {0, 3, 0}, {0, 0, 1}, {0, 3, 0}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        ParallaxFixture f;
        f.w.sensors.rotationRate = {};
        f.Frame(); // first frame
        f.gyro->rot = c.rot;
        f.w.sensors.rotationRate = c.rate;
        f.Frame();
        ExpectRotation(f.pivot->GetTransform().localRotation, Quat::Euler(c.theta.x, c.theta.y, 0), c.what);
        // rot is read after the frame's shrink, so 11.5 is found as 11.477, while the pivot above
        // is expected at 11.5.
        EXPECT_FLOAT_EQ(f.gyro->rot.x, c.rotAfter.x * 0.998f) << c.what;
        EXPECT_FLOAT_EQ(f.gyro->rot.y, c.rotAfter.y * 0.998f) << c.what;
        EXPECT_FLOAT_EQ(f.gyro->rot.z, c.rotAfter.z * 0.998f) << c.what;
    }
}

TEST(CameraGyroRot, SpringsBackAfterTheRotationIsSet) {
    ParallaxFixture f;
    f.Frame();
    // Switching the setting off stops the steps but not the spring-back, so a rate of 5 rad/s must
    // leave no trace in rot.
    f.w.assets.gyroscope.SetValue(false);
    f.w.sensors.rotationRate = {5, 5, 5}; // ignored while the setting is off
    f.gyro->rot = {10, -10, 0};
    f.Frame();
    ExpectRotation(f.pivot->GetTransform().localRotation, Quat::Euler(10, -10, 0), "set before the shrink");
    // Starts at 1 because the frame above already shrank rot once: 60 frames in all, and 10 x
    // 0.998^60 is about 8.87.
    for (int i = 1; i < 60; ++i) {
        f.Frame();
    }
    EXPECT_NEAR(f.gyro->rot.x, 10.0f * std::pow(0.998f, 60.0f), 1e-4f);
    EXPECT_NEAR(f.gyro->rot.x / 10.0f, 0.887f, 5e-4f) << "0.998 per frame over 60 frames";
    EXPECT_NEAR(f.gyro->rot.y, -f.gyro->rot.x, 1e-6f);
}

TEST(CameraGyroRot, SecondObjectRollsWithTheYaw) {
    ParallaxFixture f;
    SceneObject& second = f.w.scene.CreateObject("second");
    f.gyro->objectSpirit = ObjectRef(second);
    f.gyro->useObjectSpirit = true;
    // A limit of 20 leaves the accumulated roll of 5 its full value; added to the yaw of 4 it
    // makes the second object's roll of 9, while the pivot takes no roll.
    f.gyro->zRotRange = 20.0f;
    f.Frame();
    f.gyro->rot = {3, 4, 5};
    f.w.sensors.rotationRate = {};
    f.Frame();
    ExpectRotation(second.GetTransform().localRotation, Quat::Euler(3, 0, 9),
                   "pitch, then yaw + roll as roll");

    f.w.scene.Destroy(second);
    f.Frame(); // a missing second object is skipped
    ExpectRotation(f.pivot->GetTransform().localRotation, Quat::Euler(3 * 0.998f, 4 * 0.998f, 0),
                   "the pivot still turns");
}

TEST(CameraGyroRot, PausedTimeAndBrokenReadingsMakeNoStep) {
    ParallaxFixture f;
    f.Frame();
    f.gyro->rot = {5, 5, 0};
    f.w.context.time.timeScale = 0.0f;
    f.w.sensors.rotationRate = {1, 1, 1};
    f.Frame();
    EXPECT_FLOAT_EQ(f.gyro->rot.x, 5.0f * 0.998f) << "a time scale of 0 gives a step of 0";
    EXPECT_FALSE(std::isnan(f.gyro->rot.y));

    // Time runs again, so a reading that slipped through would make a step. NaN must be stopped
    // before it is added: NaN x 0.998 is still NaN, so rot would not recover in later frames.
    f.w.context.time.timeScale = 1.0f;
    f.w.sensors.rotationRate = {NAN, INFINITY, 1};
    f.Frame();
    EXPECT_FLOAT_EQ(f.gyro->rot.x, 5.0f * 0.998f * 0.998f) << "a NaN reading counts as 0";
    EXPECT_FLOAT_EQ(f.gyro->rot.y, 5.0f * 0.998f * 0.998f);
    const Quat q = f.pivot->GetTransform().localRotation;
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));

    // On the accelerometer path a time scale of 0 leaves only the fixed offset of -20, which the
    // pitch limit cuts to -12.
    ParallaxFixture acc(false);
    acc.w.context.time.timeScale = 0.0f;
    acc.w.sensors.acceleration = {NAN, -1, 0};
    acc.Frame();
    EXPECT_EQ(acc.gyro->acc.x, 0.0f);
    EXPECT_EQ(acc.gyro->acc.y, -12.0f) << "pitch -20 - 0, clamped";
}

TEST(CameraGyroRot, AccelerometerRingBuildsUpOverTwentyFrames) {
    // At 1/8 s and strength 16 one g makes a step of 0.125 * 16 * 90 = 180.
    ParallaxFixture f(false);
    f.w.sensors.acceleration = {0.1f, -1.0f, 0.5f}; // x step 18, y step -180; z unused
    f.Frame();
    EXPECT_FLOAT_EQ(f.gyro->acc.x, 0.9f) << "one of 20 slots written: 1/20 of the step";
    EXPECT_FLOAT_EQ(f.gyro->acc.y, -11.0f) << "-20 - (-180 / 20)";
    EXPECT_EQ(f.gyro->gyro.z, 0.0f);
    ExpectRotation(f.pivot->GetTransform().localRotation, Quat::Euler(-11.0f, 0.9f, 0), "first frame");
    // 24 more frames make 25 writes, so the ring is full and the index has wrapped to 25 - 20 = 5.
    // The mean is taken over all 20 slots even while some are unwritten, which is why the first
    // frame gave 18 / 20 = 0.9 and the full ring gives 18 before the clamp.
    for (int i = 1; i < 25; ++i) {
        f.Frame();
    }
    EXPECT_FLOAT_EQ(f.gyro->acc.x, 15.0f) << "full ring: the mean is the step, clamped to 15";
    EXPECT_FLOAT_EQ(f.gyro->acc.y, 12.0f) << "-20 + 180, clamped to 12";
    EXPECT_EQ(f.gyro->accIndex, 5);

    ParallaxFixture off(false);
    off.w.assets.gyroscope.SetValue(false);
    off.w.sensors.acceleration = {0.1f, -1.0f, 0.0f};
    off.Frame();
    EXPECT_EQ(off.gyro->acc.y, 0.0f) << "off: no step and no -20 offset";
    ExpectRotation(off.pivot->GetTransform().localRotation, Quat::Identity(), "at rest");
}

// The step grows with the frame time and the mean does not even that out: 18 x 90 / 60 = 27 and
// -20 + 27 = 7, but 18 x 90 / 30 = 54 gives 34, clamped to 12.
TEST(CameraGyroRot, AccelerometerAngleGrowsAsTheFrameRateFalls) {
    // Held upright at strength 18: about 7 degrees at 60 frames per second, 12 (clamped) at 30.
    struct Case {
        float fps;
        float pitch;
    };
    for (const Case& c : {Case{60.0f, 7.0f}, Case{30.0f, 12.0f}}) {
        ParallaxFixture f(false, 2);
        f.w.sensors.acceleration = {0, -1, 0};
        // Twenty frames fill the ring; after only 10 the mean at 60 frames per second would be
        // 13.5 and the pitch -6.5.
        for (int i = 0; i < 20; ++i) {
            f.w.scene.Step(1.0f / c.fps);
        }
        EXPECT_NEAR(f.gyro->acc.y, c.pitch, 1e-3f) << c.fps << " frames per second";
    }
}

TEST(CameraGyroRot, NoAllocationPerFrameAfterTheFirst) {
    for (bool present : {true, false}) {
        ParallaxFixture f(present);
        f.w.sensors.rotationRate = {0.3f, -0.2f, 0.1f};
        f.w.sensors.acceleration = {0.2f, -0.9f, 0.1f};
        f.Frame();
        // Counting starts after the first frame, so that its setup is left out. The 200 frames
        // then go ten times round the ring of 20, which covers the wrap of its index too.
        testing::AllocationHook hook;
        for (int i = 0; i < 200; ++i) {
            f.Frame();
        }
        EXPECT_EQ(hook.Count(), 0) << (present ? "gyroscope path" : "accelerometer path");
    }
}

} // namespace
} // namespace stardrift
