// Smooth camera paths and the dolly cart: the path passes through its points with a continuous
// direction, measures distance truly, wraps when looped and clamps when open; the cart advances
// by its speed and wraps at the end.
#include "engine/SmoothPath.h"
#include "backends/fake/FakeServices.h"
#include "engine/DollyCartMotion.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stardrift {
namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// As a loop, four points make four segments, the last running from (0, 0, 4) back to the origin.
// Positions in path units therefore span 0 to 4, although the highest waypoint index is 3.
SmoothPath Square() {
    return SmoothPath({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
}

TEST(SmoothPath, PassesThroughItsPointsWithAContinuousDirection) {
    const SmoothPath path({{0, 0, 0}, {2, 1, 0}, {3, 3, 1}, {1, 4, 2}, {0, 2, 5}});
    // In path units a whole number i is the position of waypoint i, so the curve must go through
    // its points and not merely near them.
    for (std::size_t i = 0; i < path.Waypoints().size(); ++i) {
        ExpectNear(path.PointAt(static_cast<float>(i), PathUnits::PathUnits), path.Waypoints()[i], 1e-5f,
                   "waypoint");
    }
    // Only the inner waypoints have a segment on both sides. With five points those are 1, 2 and
    // 3, while 0 and 4 are the open ends.
    for (float joint : {1.0f, 2.0f, 3.0f}) {
        const Vec3 before = path.TangentAt(joint - 1e-3f, PathUnits::PathUnits);
        const Vec3 after = path.TangentAt(joint + 1e-3f, PathUnits::PathUnits);
        EXPECT_GT(Dot(before, after), 0.9999f) << "no kink at waypoint " << joint;
        // Points a little either side of the joint lie on one smooth curve: no corner.
        const Vec3 p0 = path.PointAt(joint - 1e-2f, PathUnits::PathUnits);
        const Vec3 p1 = path.PointAt(joint, PathUnits::PathUnits);
        const Vec3 p2 = path.PointAt(joint + 1e-2f, PathUnits::PathUnits);
        // Dividing by both lengths leaves the cosine of the angle between the two short chords. A
        // minimum of 0.999 allows a bend of about 2.6 degrees, which leaves room for the curve's
        // own turning over that stretch.
        EXPECT_GT(Dot(p1 - p0, p2 - p1) / (Length(p1 - p0) * Length(p2 - p1)), 0.999f) << "at " << joint;
    }
}

TEST(SmoothPath, UnitsOfAnEvenlySpacedLine) {
    // Points one unit apart on a straight line make path units and distance agree, so the expected
    // x can be worked out by hand in every unit.
    const SmoothPath line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_NEAR(line.Length(), 3.0f, 1e-4f);
    struct Case {
        float position;
        PathUnits units;
        float x;
    };
    // Normalized positions are fractions of the length 3: 0.5 gives 1.5 and 1.0 gives the far end
    // at 3. The other two units use the position directly as x.
    for (const Case& c : {Case{1.5f, PathUnits::PathUnits, 1.5f}, Case{2.25f, PathUnits::Distance, 2.25f},
                          Case{0.5f, PathUnits::Normalized, 1.5f}, Case{1.0f, PathUnits::Normalized, 3.0f}}) {
        EXPECT_NEAR(line.PointAt(c.position, c.units).x, c.x, 1e-3f) << c.position;
    }
    EXPECT_EQ(line.MaxPosition(PathUnits::PathUnits), 3.0f);
    EXPECT_EQ(line.MaxPosition(PathUnits::Normalized), 1.0f);
}

TEST(SmoothPath, LoopedWrapsAndOpenClamps) {
    const SmoothPath loop = Square();
    EXPECT_EQ(loop.MaxPosition(PathUnits::PathUnits), 4.0f);
    ExpectNear(loop.PointAt(4.0f, PathUnits::PathUnits), {0, 0, 0}, 1e-5f, "the end is the start");
    // Positions outside the range are brought back by whole laps: 4.5 - 4 = 0.5 here, and -0.5 + 4
    // = 3.5 in the next check.
    ExpectNear(loop.PointAt(4.5f, PathUnits::PathUnits), loop.PointAt(0.5f, PathUnits::PathUnits), 1e-5f,
               "past");
    ExpectNear(loop.PointAt(-0.5f, PathUnits::PathUnits), loop.PointAt(3.5f, PathUnits::PathUnits), 1e-5f,
               "before");
    // One lap is 1 in normalized units, so 1.25 and 0.25 name the same point.
    ExpectNear(loop.PointAt(1.25f, PathUnits::Normalized), loop.PointAt(0.25f, PathUnits::Normalized), 1e-4f,
               "normalized");
    // The two positions lie 0.001 either side of the seam, where the last segment meets the first.
    // The tangents agree only if each end of the loop takes its neighbours from the other end.
    const Vec3 across = loop.TangentAt(3.999f, PathUnits::PathUnits);
    EXPECT_GT(Dot(across, loop.TangentAt(0.001f, PathUnits::PathUnits)), 0.999f) << "smooth across the seam";

    // Three points without a loop end at path unit 2, so 10 is held at the last waypoint instead
    // of wrapping.
    const SmoothPath open({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    ExpectNear(open.PointAt(10.0f, PathUnits::PathUnits), {2, 1, 0}, 1e-5f, "clamped at the end");
    ExpectNear(open.PointAt(-1.0f, PathUnits::Distance), {0, 0, 0}, 1e-5f, "clamped at the start");
    // NaN compares false with everything, so an ordinary clamp by comparisons can let it through.
    // It needs a defined result of its own.
    ExpectNear(open.PointAt(NAN, PathUnits::PathUnits), {0, 0, 0}, 1e-5f, "not a number: the start");
}

// With no points the result is the zero vector, and with one point it is that point. The length is
// then 0, so a normalized position must not be worked out by dividing by it.
TEST(SmoothPath, FewPoints) {
    EXPECT_EQ(SmoothPath({}).PointAt(0.5f, PathUnits::Normalized), Vec3{});
    EXPECT_EQ(SmoothPath({{1, 2, 3}}).PointAt(0.5f, PathUnits::Normalized), (Vec3{1, 2, 3}));
    EXPECT_EQ(SmoothPath({{1, 2, 3}}).Length(), 0.0f);
}

struct CartFixture {
    // Member order matters: the context is built from the fakes and the scene from the context, so
    // each has to be declared after the one it uses.
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene{context};
    SmoothPath loop = Square();
    DollyCart* cart = nullptr;
    CartFixture() {
        SceneObject& o = scene.CreateObject("cart");
        cart = &o.AddComponent<DollyCart>();
        o.AddComponent<DollyCartMotion>();
        // The cart holds a plain pointer into this fixture, so the path must exist for as long as
        // the scene is stepped. A copied or moved fixture would have a cart that still points at
        // the old one's path.
        cart->path = &loop;
        cart->positionUnits = PathUnits::PathUnits;
    }
};

TEST(DollyCart, AdvancesBySpeedEveryFrameAndWrapsAtTheEnd) {
    CartFixture f;
    f.cart->speed = 0.5f;
    f.cart->position = 3.0f;
    f.scene.Step(1.0f);
    EXPECT_FLOAT_EQ(f.cart->position, 3.5f);
    // 3.5 + 0.5 lands exactly on 4, the loop's maximum, and the stored position becomes 0. The end
    // itself already belongs to the next lap.
    f.scene.Step(1.0f);
    EXPECT_FLOAT_EQ(f.cart->position, 0.0f) << "reaching the end starts over";
    f.scene.Step(0.5f);
    EXPECT_FLOAT_EQ(f.cart->position, 0.25f);
    ExpectNear(f.cart->Object().GetTransform().Position(), f.loop.PointAt(0.25f, PathUnits::PathUnits), 1e-5f,
               "the object is carried to the cart's point");

    f.cart->speed = -1.0f;
    // 0.25 - 1.0 * 0.5 = -0.25, and one lap of 4 added gives 3.75.
    f.scene.Step(0.5f);
    EXPECT_FLOAT_EQ(f.cart->position, 3.75f) << "backwards wraps to the end";
}

TEST(DollyCart, OpenPathWrapsAndBrokenInputStaysAtTheStart) {
    CartFixture f;
    SmoothPath open({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    f.cart->path = &open;
    f.cart->positionUnits = PathUnits::Normalized;
    f.cart->speed = 0.25f;
    f.cart->position = 0.9f;
    // 0.9 + 0.25 = 1.15, which wraps to 0.15. The path itself clamps when it is open, so the
    // wrapping has to happen in the cart's position before the path is asked for a point.
    f.scene.Step(1.0f);
    EXPECT_NEAR(f.cart->position, 0.15f, 1e-6f) << "the drift never stops at an open end";

    // Adding the speed to NaN gives NaN again, so without a reset to the start the cart would stay
    // broken in every later frame.
    f.cart->position = NAN;
    f.scene.Step(1.0f);
    EXPECT_EQ(f.cart->position, 0.0f);

    // The speed is still 0.25 here, so an unchanged position comes from the absent path and not
    // from a cart at rest.
    f.cart->path = nullptr;
    f.cart->position = 0.5f;
    f.scene.Step(1.0f);
    EXPECT_EQ(f.cart->position, 0.5f) << "no path: the cart stays put";
}

} // namespace
} // namespace stardrift
