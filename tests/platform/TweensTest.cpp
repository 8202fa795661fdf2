// The tween runner: easing values, steps over frames ending exactly at the end value, a start
// replacing a running animation of the same key, removal without completion (also from inside
// a step), and the zero-duration case that must not divide by zero.
#include "platform/Tweens.h"
#include "platform/Scene.h"
#include "platform/fake/FakeServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace stardrift {
namespace {

TEST(Tweens, EasingValues) {
    struct Case {
        float p, out, inOut;
    };
    // Worked values: CubicOut(0.25) = 1 - 0.75^3 = 0.578125. CubicInOut(0.25) = 4 * 0.25^3 =
    // 0.0625, and its second half mirrors the first, so 0.75 gives 1 - 0.0625 = 0.9375.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.25f, 0.578125f, 0.0625f}, Case{0.5f, 0.875f, 0.5f},
                          Case{0.75f, 0.984375f, 0.9375f}, Case{1.0f, 1.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(ease::CubicOut(c.p), c.out) << "p " << c.p;
        EXPECT_FLOAT_EQ(ease::CubicInOut(c.p), c.inOut) << "p " << c.p;
    }
}

// Records steps and completions of animations.
struct Trace {
    // The callbacks handed out below hold a pointer to this object, so it must stay in place for
    // as long as an animation can still call them.
    std::vector<float> steps;
    int completions = 0;
    TweenStep Step() {
        return [this](float v) { steps.push_back(v); };
    }
    TweenComplete Complete() {
        return [this] { ++completions; };
    }
};

TEST(Tweens, StepsEveryFrameAndEndExactlyAtTheEndValue) {
    TweenRunner tweens;
    Trace t;
    tweens.Start("a", 10.0f, 20.0f, 1.0f, ease::CubicOut, t.Step(), t.Complete());
    EXPECT_TRUE(t.steps.empty()) << "the first step comes with the next frame";
    // Four quarter-second advances use up the duration; the other two would show a stray step or a
    // second completion.
    for (int i = 0; i < 6; ++i) {
        tweens.Advance(0.25f);
    }
    ASSERT_EQ(t.steps.size(), 4u) << "no step after the duration has passed";
    EXPECT_FLOAT_EQ(t.steps[0], 10.0f + 10.0f * 0.578125f);
    EXPECT_FLOAT_EQ(t.steps[1], 18.75f);
    EXPECT_FLOAT_EQ(t.steps[2], 10.0f + 10.0f * 0.984375f);
    // Compared exactly, unlike the steps before it: the last step must be the end value itself and
    // not an eased result close to it.
    EXPECT_EQ(t.steps[3], 20.0f);
    EXPECT_EQ(t.completions, 1);
    EXPECT_FALSE(tweens.Running("a"));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST(Tweens, StartingARunningKeyReplacesIt) {
    TweenRunner tweens;
    Trace first, second, other;
    tweens.Start("zoom", 0.0f, 100.0f, 1.0f, ease::CubicInOut, first.Step(), first.Complete());
    tweens.Start("other", 0.0f, 1.0f, 1.0f, ease::CubicInOut, other.Step(), other.Complete());
    // Both animations are half way, where the ease gives 0.5: "zoom" steps to 50 and "other" to
    // 0.5.
    tweens.Advance(0.5f);
    // The new animation starts with no time elapsed, so the next advance takes it to 25, half of
    // its own range, whatever value the old one had reached.
    tweens.Start("zoom", 0.0f, 50.0f, 1.0f, ease::CubicInOut, second.Step(), second.Complete());
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);

    EXPECT_EQ(first.steps, std::vector<float>{50.0f}) << "replaced: no more steps";
    EXPECT_EQ(first.completions, 0) << "replaced: never completed";
    EXPECT_EQ(second.steps, (std::vector<float>{25.0f, 50.0f})) << "begins again at its own start";
    EXPECT_EQ(second.completions, 1);
    EXPECT_EQ(other.steps, (std::vector<float>{0.5f, 1.0f})) << "another key is not touched";
}

TEST(Tweens, RemovalStopsWithoutCompleting) {
    TweenRunner tweens;
    Trace t;
    tweens.Start("move", 0.0f, 1.0f, 1.0f, ease::CubicOut, t.Step(), t.Complete());
    tweens.Advance(0.25f);
    // The result tells whether something was running under the key, which is why the second call
    // returns false.
    EXPECT_TRUE(tweens.Remove("move"));
    EXPECT_FALSE(tweens.Remove("move")) << "nothing left to remove";
    tweens.Advance(0.25f);
    // By now 1.5 seconds have passed since the start, more than the duration, so an animation left
    // in the runner would have finished and completed.
    tweens.Advance(1.0f);
    EXPECT_EQ(t.steps.size(), 1u) << "no further step, no jump to the end value";
    EXPECT_EQ(t.completions, 0);
}

TEST(Tweens, AStepMayRemoveItselfOrStartTheSameKey) {
    TweenRunner tweens;
    std::vector<float> seen;
    int restarted = 0;
    // Stops itself at 0.5, as a move meeting a wall does.
    tweens.Start(
        "wall", 0.0f, 1.0f, 1.0f, ease::CubicInOut,
        [&](float v) {
            seen.push_back(v);
            if (v >= 0.5f) {
                // Removes the entry whose step is being called, while the runner is still inside
                // Advance.
                tweens.Remove("wall");
            }
        },
        [&] { ADD_FAILURE() << "removed from its own step: no completion"; });
    // Restarts its own key from inside its step; the new one steps from the next frame on.
    tweens.Start("again", 0.0f, 1.0f, 1.0f, ease::CubicInOut,
                 [&](float) {
                     // Counts the steps of the first "again" animation. It is replaced in its
                     // first step, so the count must stay at 1.
                     if (restarted++ == 0) {
                         tweens.Start("again", 5.0f, 6.0f, 1.0f, ease::CubicInOut,
                                      [&](float v) { seen.push_back(v); }, {});
                     }
                 },
                 {});
    // The first advance gives 0.5 from "wall" and restarts "again". The next two take the new one
    // from 5 to 5.5 and then to 6, where it ends and leaves the runner empty.
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 5.5f, 6.0f}));
    EXPECT_EQ(restarted, 1);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST(Tweens, RemoveByIdLeavesALaterAnimationOfTheSameKeyAlone) {
    TweenRunner tweens;
    Trace t;
    // Empty callbacks are accepted. The second start with the same key ends this animation, so its
    // id no longer refers to anything running.
    const TweenId old = tweens.Start("k", 0.0f, 1.0f, 1.0f, ease::CubicOut, {}, {});
    const TweenId current = tweens.Start("k", 0.0f, 1.0f, 1.0f, ease::CubicOut, t.Step(), {});
    EXPECT_NE(old, current);
    // Removal by key would have stopped the newer animation here. An owner that may have lost its
    // key to another has to remove by id.
    EXPECT_FALSE(tweens.RemoveById(old));
    EXPECT_TRUE(tweens.Running("k"));
    EXPECT_TRUE(tweens.RemoveById(current));
    EXPECT_FALSE(tweens.Running("k"));
}

TEST(Tweens, ZeroOrNegativeDurationMakesOneStepWithTheEndValue) {
    for (float duration : {0.0f, -1.0f}) {
        TweenRunner tweens;
        Trace t;
        tweens.Start("instant", 3.0f, 7.0f, duration, ease::CubicOut, t.Step(), t.Complete());
        // An advance of no time is enough: the animation counts as finished at once, so it makes
        // its one step and completes. The second advance must add nothing.
        tweens.Advance(0.0f);
        tweens.Advance(0.5f);
        EXPECT_EQ(t.steps, std::vector<float>{7.0f}) << "duration " << duration;
        EXPECT_EQ(t.completions, 1);
    }
}

TEST(Tweens, AttachedToASceneFollowsTheScaledFrameTime) {
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene(context);
    TweenRunner tweens;
    tweens.AttachTo(scene);
    Trace t;
    tweens.Start("a", 0.0f, 1.0f, 1.0f, ease::CubicInOut, t.Step(), {});
    // A frame of 1 second becomes 0.5 scaled seconds, half of the duration, and the ease gives 0.5
    // there.
    context.time.timeScale = 0.5f;
    scene.Step(1.0f); // half a second of scaled time
    // With a scale of 0 the step is still called, with no time added, so the same value is
    // recorded again.
    context.time.timeScale = 0.0f;
    scene.Step(1.0f); // paused
    EXPECT_EQ(t.steps, (std::vector<float>{0.5f, 0.5f}));
}

} // namespace
} // namespace stardrift
