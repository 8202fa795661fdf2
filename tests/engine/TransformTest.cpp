// Transforms: Euler composition (R_y * R_x * R_z, left-handed, y up), world position through a
// rotated and scaled parent, and turning about the object's own axes.
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

// Absolute tolerance for each component. It suits the small coordinates used here, and the test
// with 360 accumulated turns has to stay within it as well.
constexpr float kTol = 1e-5f;

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, kTol) << what;
    EXPECT_NEAR(a.y, b.y, kTol) << what;
    EXPECT_NEAR(a.z, b.z, kTol) << what;
}

TEST(Quat, EulerTurnsForwardAsALeftHandedYUpSpaceDoes) {
    struct Case {
        Vec3 euler;
        Vec3 forward; // where (0, 0, 1) goes
        const char* what;
    };
    // In the last row the pitch takes forward to (0, -1, 0), which lies on the yaw axis, so the
    // yaw leaves it there. With yaw first the result would be (1, 0, 0).
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, "yaw right"},
        {{90, 0, 0}, {0, -1, 0}, "pitch down"},
        {{0, 0, 90}, {0, 0, 1}, "roll keeps forward"},
        {{90, 90, 0}, {0, -1, 0}, "x before y: pitched down, then yaw turns nothing"},
    };
    for (const Case& c : cases) {
        ExpectNear(Quat::Euler(c.euler) * Vec3{0, 0, 1}, c.forward, c.what);
    }
    // Roll is applied first: with z then y, the right axis goes to (0, 1, 0) then stays up.
    ExpectNear(Quat::Euler(0, 90, 90) * Vec3{1, 0, 0}, {0, 1, 0}, "z first, then y");
    // The roll takes (1, 0, 0) to (0, 1, 0) and the pitch then takes that to (0, 0, 1). With the
    // pitch first the right axis would not move, and the roll would leave it at (0, 1, 0).
    ExpectNear(Quat::Euler(90, 0, 90) * Vec3{1, 0, 0}, {0, 0, 1}, "z first, then x");
}

TEST(Transform, WorldPositionThroughARotatedScaledParentReadsAndWrites) {
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene(context);
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().localPosition = {10, 0, 0};
    parent.GetTransform().localRotation = Quat::Euler(0, 90, 0);
    parent.GetTransform().localScale = {2, 2, 2};
    SceneObject& child = parent.AddChild("child");
    child.GetTransform().localPosition = {0, 0, 1};

    // The order is scale, rotate, translate: (0, 0, 1) becomes (0, 0, 2), the yaw turns it to (2,
    // 0, 0), and the parent's position brings it to (12, 0, 0).
    ExpectNear(child.GetTransform().Position(), {12, 0, 0}, "read");

    // Writing undoes those steps in reverse: minus the parent's position leaves (0, 4, 0), the
    // inverse yaw does not change a vector along y, and halving gives (0, 2, 0).
    child.GetTransform().SetPosition({10, 4, 0});
    ExpectNear(child.GetTransform().localPosition, {0, 2, 0}, "write goes through the parent's scale");
    ExpectNear(child.GetTransform().Position(), {10, 4, 0}, "and reads back");
}

TEST(Transform, RotateTurnsAboutOwnAxes) {
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene(context);
    SceneObject& object = scene.CreateObject("o");
    object.GetTransform().localRotation = Quat::Euler(0, 90, 0); // facing +x
    object.GetTransform().Rotate({90, 0, 0});                    // pitch about its own x axis
    // The object faces +x, so a pitch about the world x axis would leave its forward unchanged.
    // Pointing down is possible only if the new turn is applied in the object's own frame.
    ExpectNear(object.GetTransform().Forward(), {0, -1, 0}, "pitches down about its own right axis");

    SceneObject& spinner = scene.CreateObject("spinner");
    // Each turn is multiplied onto the previous rotation, so rounding errors add up over the 360
    // steps. The sum must still bring forward back within the tolerance.
    for (int i = 0; i < 360; ++i) {
        spinner.GetTransform().Rotate({0, 1, 0});
    }
    ExpectNear(spinner.GetTransform().Forward(), {0, 0, 1}, "a full turn in small steps comes back");
}

TEST(Quat, LookRotationFacesForwardKeepsUpAndNeverGivesNaN) {
    struct Case {
        Vec3 forward;
        const char* what;
    };
    for (const Case& c : {Case{{1, 0, 0}, "right"}, Case{{0, 0, -1}, "back"}, Case{{1, 1, 1}, "up and right"},
                          Case{{-3, 0.5f, 2}, "not unit length"}}) {
        const Quat q = Quat::LookRotation(c.forward);
        // The rotation has unit length whatever the input's length, so the expected direction is
        // scaled to length 1 before comparing.
        ExpectNear(q * Vec3{0, 0, 1}, c.forward * (1.0f / Length(c.forward)), c.what);
        // Facing a direction leaves the roll open. A right axis with no height settles it,
        // together with the next check, which rules out the upside-down solution.
        EXPECT_NEAR((q * Vec3{1, 0, 0}).y, 0.0f, kTol) << c.what << ": no roll";
        EXPECT_GT((q * Vec3{0, 1, 0}).y, 0.0f) << c.what << ": up stays up";
    }
    // The zero vector has no direction, and (0, 2, 0) is parallel to up, so no sideways axis can
    // be derived from the two. Both must fall back to the identity, where w is 1.
    for (const Vec3& degenerate : {Vec3{0, 0, 0}, Vec3{0, 2, 0}}) {
        const Quat q = Quat::LookRotation(degenerate);
        EXPECT_EQ(q.w, 1.0f);
    }
}

} // namespace
} // namespace stardrift
