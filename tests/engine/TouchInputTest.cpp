// Touch input: the projection of a screen point to a world point for known cameras (including
// a field of view of 0, where the zoom starts), and the tracker's per-frame delivery.
#include "engine/TouchInput.h"
#include "backends/fake/FakeServices.h"
#include "engine/CameraRig.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace stardrift {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The depth is measured along the camera's forward axis. At 90 degrees half the view height equals
// the depth, because tan 45 is 1, so each expected point can be checked by hand.
TEST(TouchInput, ScreenPointsOfKnownCameras) {
    // 90 degrees: at depth d the view spans [-d, d] vertically.
    const LensView straight{{0, 0, 0}, Quat::Identity(), 90.0f};
    // A yaw of 90 turns forward to +x. From (1, 2, 3) a depth of 5 at the centre gives (6, 2, 3),
    // and the top edge adds 5 upwards for (6, 7, 3).
    const LensView yawed{{1, 2, 3}, Quat::Euler(0, 90, 0), 90.0f};
    struct Case {
        const char* what;
        LensView view;
        ScreenSize screen;
        float sx, sy, depth;
        Vec3 expected;
    };
    // Pixels count from the bottom-left corner with y upwards. The field of view is vertical, so
    // the width follows from the aspect: on a 2000 by 1000 screen the right edge at depth 1 is at
    // x = 2.
    const Case cases[] = {
        {"centre", straight, {1000, 1000}, 500, 500, 5.6f, {0, 0, 5.6f}},
        {"top-right corner", straight, {1000, 1000}, 1000, 1000, 2.0f, {2, 2, 2}},
        {"bottom-left corner", straight, {1000, 1000}, 0, 0, 2.0f, {-2, -2, 2}},
        {"wide screen: right edge", straight, {2000, 1000}, 2000, 500, 1.0f, {2, 0, 1}},
        {"camera moved and turned", yawed, {1000, 1000}, 500, 500, 5.0f, {6, 2, 3}},
        {"turned camera, top edge", yawed, {1000, 1000}, 500, 1000, 5.0f, {6, 7, 3}},
    };
    for (const Case& c : cases) {
        ExpectNear(ScreenToWorldPoint(c.view, c.screen, c.sx, c.sy, c.depth), c.expected, c.what);
    }
}

// A zero angle would collapse the view to a line, a negative one would mirror it and NaN would
// spread into the result. All three must give exactly the point that the smallest allowed angle
// gives.
TEST(TouchInput, DegenerateFieldOfViewAndScreenStayFinite) {
    const ScreenSize screen{1080, 2340};
    const LensView tiny{{0, 0, 0}, Quat::Identity(), kMinFieldOfView};
    // Taken away from the centre of the screen, where the field of view affects the result. At the
    // centre any angle would give the same point and the comparison would prove nothing.
    const Vec3 atTiny = ScreenToWorldPoint(tiny, screen, 1000, 2000, 5.6f);
    for (float fov : {0.0f, -10.0f, NAN}) {
        const Vec3 p = ScreenToWorldPoint({{0, 0, 0}, Quat::Identity(), fov}, screen, 1000, 2000, 5.6f);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "fov " << fov;
        EXPECT_EQ(p, atTiny) << "fov " << fov << " is taken as the smallest angle";
    }
    // Turning pixels into a share of the view divides by the screen size, which is 0 here. The
    // check covers x and y, the two coordinates that depend on it.
    const Vec3 noScreen = ScreenToWorldPoint({{0, 0, 0}, Quat::Identity(), 60.0f}, {0, 0}, 3, 4, 1.0f);
    EXPECT_TRUE(std::isfinite(noScreen.x) && std::isfinite(noScreen.y)) << "a screen of 0 pixels";
}

TEST(TouchInput, WorldPointLooksThroughTheMainCamera) {
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene(context);
    TouchTracker touch;
    TouchTracker detached;
    // The connection is held in a variable for the whole test, since the attachment lasts only as
    // long as it does.
    const Connection attached = touch.AttachTo(scene);
    EXPECT_FALSE(touch.WorldPoint(Finger{0, 500, 500}, 5.6f)) << "no main camera yet";

    SceneObject& rig = scene.CreateObject("rig");
    // The offset is put on the parent and the camera keeps its default local position. The
    // expected (-1, 4, 5.6) therefore appears only if the camera's world position is used.
    rig.GetTransform().localPosition = {-1, 4, 0};
    SceneObject& cameraObject = rig.AddChild("camera");
    VirtualCamera& camera = cameraObject.AddComponent<VirtualCamera>();
    camera.lens.fieldOfView = 0.0f; // as at the zoom's start
    context.mainCamera = &camera;
    context.screen = {1000, 1000};

    // This is the centre pixel of the 1000 by 1000 screen, so the sideways offset is zero and the
    // point lies straight ahead: 0 + 5.6 on z.
    const auto w = touch.WorldPoint(Finger{0, 500, 500}, 5.6f);
    ASSERT_TRUE(w);
    ExpectNear(*w, {-1, 4, 5.6f}, "the camera's own place, 5.6 ahead");
    EXPECT_FALSE(detached.WorldPoint(Finger{0, 500, 500}, 5.6f)) << "a tracker of no scene sees no camera";
}

struct Events {
    std::vector<int> updated;
    std::vector<int> up;
    // Declared after the vectors, so they are destroyed first and no event can reach a vector that
    // is already gone. The lambdas capture this object's address, so it must stay where it was
    // built.
    Connection a, b;
    explicit Events(TouchInput& touch)
        : a(touch.OnFingerUpdate([this](const Finger& f) { updated.push_back(f.index); })),
          b(touch.OnFingerUp([this](const Finger& f) { up.push_back(f.index); })) {}
};

TEST(TouchInput, TrackerDeliversEveryFrameInPressOrderThenTheLifts) {
    TouchTracker touch;
    Events e(touch);

    // Finger 7 goes down before finger 3, so press order and numeric order differ and the expected
    // 7, 3 can only be press order.
    touch.Press(7, 10, 10);
    touch.Press(3, 20, 20);
    touch.Advance();
    touch.Advance();
    EXPECT_EQ(e.updated, (std::vector<int>{7, 3, 7, 3}));
    EXPECT_TRUE(e.up.empty());

    // A release is only noted here. The finger stays in the list for the next advance, which
    // delivers its last update and then its lift.
    touch.Release(7);
    // Pressing a finger that is already down updates it and does not add a second one. The next
    // advance therefore brings two updates, not three.
    touch.Press(3, 25, 25);
    touch.Advance();
    EXPECT_EQ(e.updated, (std::vector<int>{7, 3, 7, 3, 7, 3})) << "a lifted finger gets its last update";
    EXPECT_EQ(e.up, std::vector<int>{7});
    touch.Advance();
    EXPECT_EQ(e.updated.back(), 3);
    // Three advances gave two updates each and the fourth gave one, for finger 3 alone: 6 + 1 = 7.
    EXPECT_EQ(e.updated.size(), 7u) << "and none after";
    EXPECT_EQ(touch.FingersDown(), 1u);
}

TEST(TouchInput, TrackerIgnoresFingersBeyondItsCapacity) {
    TouchTracker touch;
    Events e(touch);
    // Two presses more than there is room for. The surplus ones are dropped, and the fingers
    // already held keep their places.
    for (int i = 0; i < static_cast<int>(TouchTracker::kMaxFingers) + 2; ++i) {
        touch.Press(i, 0, 0);
    }
    // Releasing an index that is not held must do nothing, which the empty list of lifts below
    // confirms.
    touch.Release(99); // never pressed
    touch.Advance();
    EXPECT_EQ(e.updated.size(), TouchTracker::kMaxFingers);
    EXPECT_TRUE(e.up.empty());
}

TEST(TouchInput, AttachedTrackerAdvancesWithTheFrames) {
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene(context);
    TouchTracker touch;
    const Connection attached = touch.AttachTo(scene);
    Events e(touch);
    touch.Press(1, 0, 0);
    // Advance is not called here: the attachment advances the tracker once for each scene step, so
    // two steps bring two updates of the finger held down.
    scene.Step(0.016f);
    scene.Step(0.016f);
    EXPECT_EQ(e.updated, (std::vector<int>{1, 1}));
}

} // namespace
} // namespace stardrift
