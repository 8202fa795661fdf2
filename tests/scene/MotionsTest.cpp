// The camera and object motions: moves that stop exactly at a wall and reverse mid-way, zoom
// targets by screen shape and over frames, spin per frame about the object's own axes, and the
// finger follower's offset, rest point and subscriptions.
#include "engine/TouchInput.h"
#include "engine/Tweens.h"
#include "scene/MoveCamera.h"
#include "scene/MoveTraget.h"
#include "scene/RotateXYZ.h"
#include "scene/ZoomCamera.h"
#include "tests/scene/MotionWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::MotionWorld;

// Compares part by part with a small tolerance, for positions that come out of float arithmetic.
// The label names the case when a part differs.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// q and -q are the same rotation, so the sign of the dot product is dropped; for unit quaternions
// it is 1 when they match. The tolerance lets through a difference of up to about half a degree.
void ExpectRotation(const Quat& actual, const Quat& expected, const char* what) {
    const float dot =
        actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << what;
}

// The position is set after the component was added and enabled. That is early enough, because a
// move reads its start when MoveLeft or MoveRight is called.
MoveCamera& Mover(MotionWorld& w, Vec3 at) {
    MoveCamera& m = w.scene.CreateObject("mover").AddComponent<MoveCamera>();
    m.Object().GetTransform().SetPosition(at);
    return m;
}

TEST(MoveCamera, StopsExactlyAtTheWall) {
    struct Case {
        const char* what;
        float x0;
        bool left;
        // 0.15 away from the start: left adds, so 0.3 goes to 0.45, and right subtracts, so -0.35
        // goes to -0.5. Both targets lie past the wall at 0.4 or -0.4, so the wall ends the move.
        float to;
        float inside, outside; // a step value inside the wall, then one at or beyond it
        float wall;
    };
    // The left case steps exactly onto the wall and the right one past it, to -0.41. Both must
    // stop, and the second must also be put back to -0.4.
    const Case cases[] = {
        {"left from 0.3", 0.3f, true, 0.45f, 0.39f, 0.4f, 0.4f},
        {"right from -0.35", -0.35f, false, -0.5f, -0.38f, -0.41f, -0.4f},
    };
    for (const Case& c : cases) {
        MotionWorld w;
        // y and z start away from 0, so that the first step can be seen to clear them.
        MoveCamera& m = Mover(w, {c.x0, 1, 2});
        c.left ? m.MoveLeft() : m.MoveRight();
        const auto* move = w.tweens.Find("MoveCamera");
        ASSERT_NE(move, nullptr) << c.what;
        // The key is removed even though no move was running, so a start does not depend on what
        // went before.
        EXPECT_EQ(w.tweens.removed, std::vector<std::string>{"MoveCamera"}) << "removed before the start";
        EXPECT_FLOAT_EQ(move->from, c.x0);
        EXPECT_FLOAT_EQ(move->to, c.to);
        EXPECT_EQ(move->duration, 2.0f);
        // Eases are plain functions, so comparing the address shows which one was chosen.
        EXPECT_EQ(move->ease, &ease::CubicOut);

        // The fake passes this value straight to the step callback. No time or easing is involved,
        // so the test picks the exact positions.
        w.tweens.Step("MoveCamera", c.inside);
        EXPECT_EQ(m.Object().GetTransform().Position(), (Vec3{c.inside, 0, 0})) << "y and z go to 0";
        w.tweens.Step("MoveCamera", c.outside);
        EXPECT_EQ(m.Object().GetTransform().Position(), (Vec3{c.wall, 0, 0})) << c.what;
        EXPECT_FALSE(w.tweens.Running("MoveCamera")) << "the move ends at the wall";
    }
}

TEST(MoveCamera, ANewMoveContinuesFromWhereTheObjectIs) {
    MotionWorld w;
    MoveCamera& m = Mover(w, {0, 0, 0});
    m.MoveRight();
    w.tweens.Step("MoveCamera", -0.05f);
    m.MoveLeft();
    // The fake keeps ended animations in this list, so the first move can still be looked at after
    // the second has replaced it.
    ASSERT_EQ(w.tweens.started.size(), 2u);
    EXPECT_FALSE(w.tweens.started[0].running) << "the running move stops where it is";
    const auto* move = w.tweens.Find("MoveCamera");
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->from, -0.05f);
    // The new target counts from where the object stands: -0.05 + 0.15 = 0.1. From the first
    // move's start it would have been 0.15.
    EXPECT_FLOAT_EQ(move->to, 0.1f);
    // Starting a move does not shift the object; that waits for its first step.
    EXPECT_EQ(m.Object().GetTransform().Position(), (Vec3{-0.05f, 0, 0}));
}

TEST(MoveCamera, OverFramesReachesTheWallAndStaysThere) {
    MotionWorld w{MotionWorld::RealTweens};
    TweenRunner& runner = w.realTweens;
    MoveCamera& m = Mover(w, {0.3f, 0, 0});
    m.MoveLeft();
    w.scene.Step(0.5f); // cubic ease-out: 0.3 + 0.15 * 0.578 = 0.387
    EXPECT_NEAR(m.Object().GetTransform().Position().x, 0.3f + 0.15f * 0.578125f, 1e-6f);
    // One second of the two has passed, where the ease gives 0.875, so the unbounded position
    // would be 0.3 + 0.15 * 0.875 = 0.43125.
    w.scene.Step(0.5f); // 0.431: past the wall
    EXPECT_EQ(m.Object().GetTransform().Position(), (Vec3{0.4f, 0, 0}));
    // The runner is empty after half of the duration, so the move was removed at the wall and did
    // not run on against it.
    EXPECT_EQ(runner.Count(), 0u);

    // A move running when its object is destroyed is removed, so no step reaches it.
    m.MoveRight();
    w.scene.Destroy(m.Object());
    // Checked before any further frame: the move is gone as soon as Destroy returns, while the
    // object is still waiting to be freed.
    EXPECT_EQ(runner.Count(), 0u);
    w.scene.Step(0.5f);
}

// Two movers share the key "MoveCamera": a move of one replaces the other's. One that leaves
// stops its own move, shown or hidden when destroyed, and never the one that took its key.
TEST(MoveCamera, LeavingStopsItsOwnMoveOnly) {
    for (bool hidden : {false, true}) {
        MotionWorld w{MotionWorld::RealTweens};
        TweenRunner& runner = w.realTweens;
        MoveCamera& leaving = Mover(w, {0, 0, 0});
        MoveCamera& staying = Mover(w, {0, 0, 0});
        // A hidden object gets no OnDisable when it is destroyed, so a mover cannot rely on that
        // callback alone to stop its move.
        leaving.Object().SetActive(!hidden);
        leaving.MoveLeft();
        w.scene.Destroy(leaving.Object());
        // Finishes the destruction, since OnDestroy runs at the end of a frame, so the count below
        // holds for hidden movers too.
        w.scene.Step(0.5f);
        EXPECT_EQ(runner.Count(), 0u) << "hidden " << hidden;

        MoveCamera& replaced = Mover(w, {0, 0, 0});
        replaced.Object().SetActive(!hidden);
        replaced.MoveLeft();
        staying.MoveRight(); // takes the key: the replaced mover's move is over
        // Cleaning up by key here would stop the other mover's animation, so the leaving mover
        // must remove just the one it started itself.
        w.scene.Destroy(replaced.Object());
        w.scene.Step(0.5f);
        EXPECT_TRUE(runner.Running("MoveCamera")) << "hidden " << hidden;
        // The remaining mover goes from 0 towards -0.15. After 0.5 of its 2 seconds the ease gives
        // 0.578125, so x is about -0.087, as if nothing else had happened.
        EXPECT_NEAR(staying.Object().GetTransform().Position().x, -0.15f * 0.578125f, 1e-6f)
            << "hidden " << hidden;
    }
}

TEST(ZoomCamera, TargetsByScreenShape) {
    struct Case {
        ScreenSize screen;
        const char* line;
        float target;
    };
    // A square screen is treated like a tall one: the narrower target of 58 needs a width greater
    // than the height.
    for (const Case& c : {Case{{1080, 2400}, "ZOOM ||||", 67}, Case{{2400, 1080}, "ZOOM ----", 58},
                          Case{{1200, 1200}, "ZOOM ||||", 67}}) {
        MotionWorld w;
        w.context.screen = c.screen;
        VirtualCamera& freeLook = w.scene.CreateObject("freeLook").AddComponent<VirtualCamera>();
        // Added inactive, because the settings and the camera must be set before the component is
        // enabled and its first frame starts the zoom.
        ZoomCamera& zoom = w.AddInactive<ZoomCamera>("zoom");
        zoom.S = &w.S;
        zoom.CfreeLook = &freeLook;
        MotionWorld::Enable(zoom);
        w.scene.Step(0.016f); // the first frame starts the zoom
        EXPECT_EQ(w.log.lines, std::vector<std::string>{c.line});
        const auto* anim = w.tweens.Find("CameraZoom");
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->from, 0.0f);
        EXPECT_EQ(anim->to, c.target);
        EXPECT_EQ(anim->duration, 1.0f);
        EXPECT_EQ(anim->ease, &ease::CubicInOut);
        w.tweens.Step("CameraZoom", 12.5f);
        // The value goes to the free-look camera unchanged, as its field of view.
        EXPECT_EQ(freeLook.lens.fieldOfView, 12.5f);
    }
}

TEST(ZoomCamera, WithoutAFreeLookTheMainCameraZooms) {
    MotionWorld w;
    ZoomCamera& zoom = w.AddInactive<ZoomCamera>("zoom");
    zoom.S = &w.S;
    MotionWorld::Enable(zoom);
    w.scene.Step(0.016f);
    // Neither a free-look nor a main camera exists at this point, so the step has nothing to write
    // to and must simply return.
    w.tweens.Step("CameraZoom", 3.0f); // no camera at all: skipped

    VirtualCamera& main = w.scene.CreateObject("main").AddComponent<VirtualCamera>();
    // Set while the zoom is already running. The next step finds it, so the camera is looked up at
    // each step and not remembered from the start.
    w.context.mainCamera = &main;
    w.tweens.Step("CameraZoom", 30.0f);
    EXPECT_EQ(main.lens.fieldOfView, 30.0f);
}

TEST(ZoomCamera, OverFramesAndRestartedMidWay) {
    MotionWorld w{MotionWorld::RealTweens};
    TweenRunner& runner = w.realTweens;
    VirtualCamera& main = w.scene.CreateObject("main").AddComponent<VirtualCamera>();
    w.context.mainCamera = &main;
    ZoomCamera& zoom = w.AddInactive<ZoomCamera>("zoom");
    zoom.S = &w.S;
    MotionWorld::Enable(zoom);

    // A frame of no length lets the first-frame callback run without using up any of the zoom's
    // one second.
    w.scene.Step(0.0f); // first frame: the zoom starts, its first step is next frame
    w.scene.Step(0.5f);
    EXPECT_FLOAT_EQ(main.lens.fieldOfView, 33.5f) << "half way of 67";
    zoom.ZoomStop();
    // Three quarters of the way the ease gives 0.9375, so the field of view is 62.8125.
    w.scene.Step(0.25f);
    EXPECT_FLOAT_EQ(main.lens.fieldOfView, 67.0f * 0.9375f) << "ZoomStop leaves it running";
    // Replaces the running zoom instead of continuing it: the view drops from 62.8125 to 67 *
    // 0.0625 = 4.1875 on the next frame.
    zoom.ZoomStart();
    w.scene.Step(0.25f);
    EXPECT_FLOAT_EQ(main.lens.fieldOfView, 67.0f * 0.0625f) << "a new zoom begins again at 0";
    // The new zoom has used 0.25 seconds. Three of these frames finish it, and the fourth shows
    // that the end value stays.
    for (int i = 0; i < 4; ++i) {
        w.scene.Step(0.25f);
    }
    EXPECT_EQ(main.lens.fieldOfView, 67.0f);
    EXPECT_EQ(runner.Count(), 0u);
}

TEST(RotateXYZ, RandomStartDrawsEitherWay) {
    for (bool randomStart : {true, false}) {
        MotionWorld w;
        // One value for each axis, all different, so that a mix-up of the axes would change the
        // expected rotation.
        w.random.queuedInts = {10, 20, 30};
        RotateXYZ& r = w.AddInactive<RotateXYZ>("spinner");
        const Quat authored = Quat::Euler(0, 45, 0);
        r.Object().GetTransform().localRotation = authored;
        r.randomStart = randomStart;
        MotionWorld::Enable(r);
        w.scene.Step(0.016f); // rot 0: the spin adds nothing
        // The three draws are made even when the random start is off, so the flag does not shift
        // the sequence for whoever draws next.
        EXPECT_EQ(w.random.intCalls, (std::vector<std::pair<int, int>>{{0, 360}, {0, 360}, {0, 360}}));
        // The random turn is multiplied on the right, so it is applied about the object's own axes
        // and adds to the authored rotation rather than replacing it.
        const Quat expected = randomStart ? authored * Quat::Euler(10, 20, 30) : authored;
        ExpectRotation(r.Object().GetTransform().localRotation, expected,
                       randomStart ? "random start" : "authored");
    }
}

TEST(RotateXYZ, SpinsPerFrameAboutItsOwnAxes) {
    MotionWorld w;
    RotateXYZ& r = w.AddInactive<RotateXYZ>("spinner");
    r.randomStart = false;
    // One degree per frame, not per second.
    r.rotY = 1.0f;
    // Tilted so that the object's y axis no longer matches the world's. A spin about the world
    // axis would put the turn on the left of the product and fail the check.
    const Quat tilted = Quat::Euler(90, 0, 0);
    r.Object().GetTransform().localRotation = tilted;
    MotionWorld::Enable(r);
    for (int i = 0; i < 60; ++i) {
        w.scene.Step(1.0f / 60.0f);
    }
    ExpectRotation(r.Object().GetTransform().localRotation, tilted * Quat::AngleAxis(60, {0, 1, 0}),
                   "60 frames: 60 degrees about its own y");
    EXPECT_EQ(r.rotateV, (Vec3{0, 1, 0}));
    // These 60 frames last two seconds in all, twice as long as the first 60, and still add 60
    // degrees. A spin scaled by time would have added 120.
    for (int i = 0; i < 60; ++i) {
        w.scene.Step(1.0f / 30.0f); // a slower frame rate turns just as far per frame
    }
    ExpectRotation(r.Object().GetTransform().localRotation, tilted * Quat::AngleAxis(120, {0, 1, 0}),
                   "120 frames");
}

TEST(MoveTraget, FollowsTheFingerAndRestsWhenLifted) {
    MotionWorld w;
    MoveTraget& t = w.scene.CreateObject("target").AddComponent<MoveTraget>();
    // The fake returns this point for whatever finger is reported, so the finger's own coordinates
    // do not matter. The expected z is 5.6 + 1 + (4 - 3) * 0.3 = 6.9.
    w.touch.worldPoint = Vec3{-1, 4, 5.6f};
    w.touch.Update(Finger{0, 1, 2});
    ExpectNear(t.Object().GetTransform().Position(), {-1, 4, 6.9f}, "z + |x| + (y - 3) * 0.3");
    // The target asks for the world point at this distance from the camera, once per update.
    EXPECT_EQ(w.touch.depths, std::vector<float>{5.6f});

    w.touch.worldPoint = Vec3{2, 1, 5.6f};
    w.touch.Update(Finger{1, 0, 0});
    // A second finger moves while the first is still down. Its point gives z = 5.6 + 0.5 + 0 = 6.1
    // and overwrites the 7.0 that came from the first.
    w.touch.worldPoint = Vec3{0.5f, 3, 5.6f};
    w.touch.Update(Finger{2, 0, 0});
    ExpectNear(t.Object().GetTransform().Position(), {0.5f, 3, 6.1f}, "the last finger reported decides");

    // Finger 1 lifts while finger 2 is still down, and the target goes to its rest point all the
    // same.
    w.touch.Up(Finger{1, 0, 0});
    EXPECT_EQ(t.Object().GetTransform().Position(), (Vec3{0, 6, 0})) << "any finger lifted";

    // Without a world point the update is ignored, so the target keeps the position it had.
    w.touch.worldPoint.reset(); // no main camera
    w.touch.Update(Finger{2, 0, 0});
    EXPECT_EQ(t.Object().GetTransform().Position(), (Vec3{0, 6, 0}));
}

TEST(MoveTraget, SubscribedExactlyWhileEnabled) {
    MotionWorld w;
    MoveTraget& t = w.scene.CreateObject("target").AddComponent<MoveTraget>();
    // One subscription for finger updates and one for lifted fingers.
    EXPECT_EQ(w.touch.Subscribers(), 2u);
    t.Object().SetActive(false);
    EXPECT_EQ(w.touch.Subscribers(), 0u);
    // Reported while nobody listens, so the target must stay at its starting position instead of
    // going to the rest point (0, 6, 0).
    w.touch.Up(Finger{});
    EXPECT_EQ(t.Object().GetTransform().Position(), Vec3{}) << "disabled: no rest either";
    t.Object().SetActive(true);
    EXPECT_EQ(w.touch.Subscribers(), 2u);
    w.scene.Destroy(t.Object());
    // Checked without a frame in between: the subscriptions end in Destroy itself, not when the
    // object is freed.
    EXPECT_EQ(w.touch.Subscribers(), 0u);
}

TEST(MoveTraget, ThroughTheRealTrackerAndCamera) {
    MotionWorld w{MotionWorld::RealTouch};
    TouchTracker& tracker = w.realTouch;
    // Square and 1000 wide, so that pixel (500, 500) is the exact centre of the view.
    w.context.screen = {1000, 1000};
    SceneObject& cameraObject = w.scene.CreateObject("camera");
    // The camera is not rotated and looks along z, so the centre of the screen at depth 5.6 is the
    // point (-1, 4, 5.6), the same input as in the test with the fake.
    cameraObject.GetTransform().localPosition = {-1, 4, 0};
    VirtualCamera& camera = cameraObject.AddComponent<VirtualCamera>();
    w.context.mainCamera = &camera;
    MoveTraget& t = w.scene.CreateObject("target").AddComponent<MoveTraget>();

    tracker.Press(0, 500, 500); // the centre: the camera's own line of sight
    // The real tracker is driven by the scene here, so the press and the release are each followed
    // by a frame before the target is checked.
    w.scene.Step(0.016f);
    ExpectNear(t.Object().GetTransform().Position(), {-1, 4, 6.9f}, "world point (-1, 4, 5.6)");
    tracker.Release(0);
    w.scene.Step(0.016f);
    EXPECT_EQ(t.Object().GetTransform().Position(), (Vec3{0, 6, 0}));
}

} // namespace
} // namespace stardrift
