// The path changer: a change at the first frame at least maxTime after the last one, exactly
// one after a long gap, the log line, nothing at all without tracks, and a clock set back.
#include "scene/TrackManager.h"
#include "engine/SmoothPath.h"
#include "tests/scene/MotionWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::MotionWorld;

// A cart on path a and a manager that can choose between a, b and c. The fixture owns the paths;
// cart and tracks are plain pointers to components living in the world's scene. It leaves maxTime
// at its default, which the tests take to be 60 seconds.
struct TrackFixture {
    MotionWorld w;
    SmoothPath a{{{0, 0, 0}, {1, 0, 0}}};
    SmoothPath b{{{0, 1, 0}, {1, 1, 0}}};
    SmoothPath c{{{0, 2, 0}, {1, 2, 0}}};
    DollyCart* cart = nullptr;
    TrackManager* tracks = nullptr;

    explicit TrackFixture(bool withTracks = true) {
        cart = &w.scene.CreateObject("cart").AddComponent<DollyCart>();
        cart->path = &a;
        // Added inactive so that the tracks and the cart are in place before the component is
        // enabled.
        tracks = &w.AddInactive<TrackManager>("tracks");
        if (withTracks) {
            tracks->tracks = {&a, &b, &c};
        }
        tracks->dollyCart = cart;
        MotionWorld::Enable(*tracks);
        w.Frame(0.0f); // first frame: the stamp
    }
};

TEST(TrackManager, ChangesPathAfterMaxTime) {
    TrackFixture f;
    f.w.random.queuedInts = {2};
    f.w.random.queuedFloats = {0.4137f};
    // The clock moves while the frame's own delta stays 0, so the wait must be measured on the
    // clock. 59.9 s is too early; another 0.1 s reaches 60, and the limit itself counts.
    f.w.clock.AdvanceSeconds(59.9);
    f.w.Frame(0.0f);
    EXPECT_TRUE(f.w.log.lines.empty()) << "59.9 s";
    f.w.clock.AdvanceSeconds(0.1);
    f.w.Frame(0.0f);
    EXPECT_EQ(f.w.log.lines, std::vector<std::string>{"Path:2 pos:0.4137"});
    EXPECT_EQ(f.cart->path, &f.c);
    EXPECT_FLOAT_EQ(f.cart->position, 0.4137f);
    // The upper bound passed is the number of tracks, 3, while the valid indices are 0 to 2.
    // Comparing the whole list also proves there was just one draw.
    EXPECT_EQ(f.w.random.intCalls, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(f.w.random.floatCalls, (std::vector<std::pair<float, float>>{{0.0f, 1.0f}}));
}

TEST(TrackManager, OneChangeAfterALongGap) {
    TrackFixture f;
    f.w.random.queuedInts = {0, 1};
    f.w.random.queuedFloats = {1.0f, 0.0f};
    // An hour holds sixty waits, yet the second frame must add no line: the change stamps the
    // current time instead of moving the old stamp on by 60 s.
    f.w.clock.AdvanceSeconds(3600.0);
    f.w.Frame(0.016f);
    f.w.Frame(0.016f);
    EXPECT_EQ(f.w.log.lines, std::vector<std::string>{"Path:0 pos:1"});
    f.w.clock.AdvanceSeconds(60.0);
    f.w.Frame(0.0f);
    EXPECT_EQ(f.w.log.lines.size(), 2u) << "the next change counts from the last one";
    EXPECT_EQ(f.w.log.lines.back(), "Path:1 pos:0");
}

TEST(TrackManager, WithoutTracksNothingHappens) {
    TrackFixture f(false);
    f.w.clock.AdvanceSeconds(600.0);
    f.w.Frame(0.0f);
    EXPECT_TRUE(f.w.log.lines.empty());
    EXPECT_TRUE(f.w.random.intCalls.empty());
    EXPECT_EQ(f.cart->path, &f.a);
}

TEST(TrackManager, AClockSetBackRestartsTheWait) {
    TrackFixture f;
    f.w.clock.AdvanceSeconds(30.0);
    f.w.Frame(0.0f);
    // Keeping the old stamp would make the elapsed time negative for a year. The next frame stamps
    // anew, which also drops the 30 s already waited: otherwise 30 + 59 = 89 s would trigger a
    // change too early.
    f.w.clock.AdvanceSeconds(-365.0 * 86400.0);
    f.w.Frame(0.0f);
    f.w.clock.AdvanceSeconds(59.0);
    f.w.Frame(0.0f);
    EXPECT_TRUE(f.w.log.lines.empty());
    f.w.clock.AdvanceSeconds(1.0);
    f.w.Frame(0.0f);
    EXPECT_EQ(f.w.log.lines.size(), 1u) << "60 s after the correction, not a year";
}

} // namespace
} // namespace stardrift
