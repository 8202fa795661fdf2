// The tween runner: easing values, steps over frames ending exactly at the end value, a start
// replacing a running animation of the same key, removal without completion (also from inside
// a step), the zero-duration case that must not divide by zero, and the handles: releasing one
// stops its animation, moving one moves that duty, and a stale one (its animation over, its slot
// perhaps reused) stops nothing.
#include "engine/Tweens.h"
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {
namespace {

// CubicOut is 1 - (1 - p)^3, so 0.25 gives 1 - 0.421875 = 0.578125. CubicInOut is 4p^3 up to the
// middle and its mirror image after it: 0.25 gives 0.0625 and 0.75 gives 1 - 0.0625 = 0.9375.
TEST(Tweens, EasingValues) {
    struct Case {
        float p, out, inOut;
    };
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.25f, 0.578125f, 0.0625f}, Case{0.5f, 0.875f, 0.5f},
                          Case{0.75f, 0.984375f, 0.9375f}, Case{1.0f, 1.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(ease::CubicOut(c.p), c.out) << "p " << c.p;
        EXPECT_FLOAT_EQ(ease::CubicInOut(c.p), c.inOut) << "p " << c.p;
    }
}

// Records steps and completions of animations.
struct Trace {
    std::vector<float> steps;
    int completions = 0;
    // The returned function captures this object's address, so a trace must stay in place and
    // exist for as long as an animation may still call it.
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
    // The handle is kept although it is not used again: destroying it would stop the animation
    // before its first step.
    const TweenHandle a = tweens.Start("a", 10.0f, 20.0f, 1.0f, ease::CubicOut, t.Step(), t.Complete());
    EXPECT_TRUE(t.steps.empty()) << "the first step comes with the next frame";
    // Four frames of 0.25 fill the duration of 1. The last two advances are surplus and show that
    // a finished animation is really gone.
    for (int i = 0; i < 6; ++i) {
        tweens.Advance(0.25f);
    }
    ASSERT_EQ(t.steps.size(), 4u) << "no step after the duration has passed";
    EXPECT_FLOAT_EQ(t.steps[0], 10.0f + 10.0f * 0.578125f);
    EXPECT_FLOAT_EQ(t.steps[1], 18.75f);
    EXPECT_FLOAT_EQ(t.steps[2], 10.0f + 10.0f * 0.984375f);
    // Compared exactly, unlike the steps before it. The last step has to deliver the end value
    // itself, free of any rounding from the easing or the interpolation.
    EXPECT_EQ(t.steps[3], 20.0f);
    EXPECT_EQ(t.completions, 1);
    EXPECT_FALSE(tweens.Running("a"));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST(Tweens, StartingARunningKeyReplacesIt) {
    TweenRunner tweens;
    Trace first, second, other;
    TweenHandle zoom =
        tweens.Start("zoom", 0.0f, 100.0f, 1.0f, ease::CubicInOut, first.Step(), first.Complete());
    const TweenHandle o =
        tweens.Start("other", 0.0f, 1.0f, 1.0f, ease::CubicInOut, other.Step(), other.Complete());
    tweens.Advance(0.5f);
    // The right side runs first and replaces the old animation, then the assignment releases the
    // old handle. That handle is stale by now and must not stop the new animation, which has the
    // same key.
    zoom = tweens.Start("zoom", 0.0f, 50.0f, 1.0f, ease::CubicInOut, second.Step(), second.Complete());
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);

    // Its only step came from the first advance: half of the duration eases to 0.5, and 0.5 of 100
    // is 50.
    EXPECT_EQ(first.steps, std::vector<float>{50.0f}) << "replaced: no more steps";
    EXPECT_EQ(first.completions, 0) << "replaced: never completed";
    // The replacement counts its time from zero, so its two frames give 25 and 50. The third
    // advance finds nothing left to step.
    EXPECT_EQ(second.steps, (std::vector<float>{25.0f, 50.0f})) << "begins again at its own start";
    EXPECT_EQ(second.completions, 1);
    EXPECT_EQ(other.steps, (std::vector<float>{0.5f, 1.0f})) << "another key is not touched";
}

TEST(Tweens, RemovalStopsWithoutCompleting) {
    TweenRunner tweens;
    Trace t;
    const TweenHandle move = tweens.Start("move", 0.0f, 1.0f, 1.0f, ease::CubicOut, t.Step(), t.Complete());
    tweens.Advance(0.25f);
    // The return value tells whether an animation with that key was there, so the second call
    // below has to return false.
    EXPECT_TRUE(tweens.Remove("move"));
    EXPECT_FALSE(move.Running()) << "removed by key: the handle is inert";
    EXPECT_FALSE(tweens.Remove("move")) << "nothing left to remove";
    tweens.Advance(0.25f);
    // Together with the earlier frames this goes past the full duration, so an animation that was
    // still alive would have reached its end and completed.
    tweens.Advance(1.0f);
    EXPECT_EQ(t.steps.size(), 1u) << "no further step, no jump to the end value";
    EXPECT_EQ(t.completions, 0);
}

TEST(Tweens, AStepMayRemoveItselfOrStartTheSameKey) {
    TweenRunner tweens;
    std::vector<float> seen;
    int restarted = 0;
    // Stops itself at 0.5, as a move meeting a wall does.
    const TweenHandle wall = tweens.Start(
        "wall", 0.0f, 1.0f, 1.0f, ease::CubicInOut,
        [&](float v) {
            seen.push_back(v);
            // CubicInOut gives exactly 0.5 at half the duration, so the condition already holds on
            // the first frame and the animation ends after one step.
            if (v >= 0.5f) {
                tweens.Remove("wall");
            }
        },
        [&] { ADD_FAILURE() << "removed from its own step: no completion"; });
    // Restarts its own key from inside its step; the new one steps from the next frame on.
    TweenHandle restart;
    const TweenHandle again =
        tweens.Start("again", 0.0f, 1.0f, 1.0f, ease::CubicInOut,
                     [&](float) {
                         // Counts the calls of the original step, and only the first of them
                         // restarts the key. The final value of 1 shows that the replaced step was
                         // never called again.
                         if (restarted++ == 0) {
                             // The new handle goes to a variable outside the step. A handle local
                             // to the lambda would be destroyed on return and would stop the
                             // animation it had just started.
                             restart = tweens.Start("again", 5.0f, 6.0f, 1.0f, ease::CubicInOut,
                                                    [&](float v) { seen.push_back(v); }, {});
                         }
                     },
                     {});
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);
    tweens.Advance(0.5f);
    // Frame one gives 0.5 from the wall and the restart. The new animation does not step in that
    // frame, so 5.5 and 6.0 follow from frames two and three.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 5.5f, 6.0f}));
    EXPECT_EQ(restarted, 1);
    EXPECT_EQ(tweens.Count(), 0u);
}

// Dividing elapsed time by the duration would be 0 / 0 on the first advance and would run
// backwards for -1. Both durations count as already over, so the first advance delivers the end
// value and completes.
TEST(Tweens, ZeroOrNegativeDurationMakesOneStepWithTheEndValue) {
    for (float duration : {0.0f, -1.0f}) {
        TweenRunner tweens;
        Trace t;
        const TweenHandle instant =
            tweens.Start("instant", 3.0f, 7.0f, duration, ease::CubicOut, t.Step(), t.Complete());
        // A frame of zero length is enough to finish it. The second advance then shows that
        // neither the step nor the completion is repeated.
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
    const Connection attached = tweens.AttachTo(scene);
    Trace t;
    const TweenHandle a = tweens.Start("a", 0.0f, 1.0f, 1.0f, ease::CubicInOut, t.Step(), {});
    context.time.timeScale = 0.5f;
    scene.Step(1.0f); // half a second of scaled time
    context.time.timeScale = 0.0f;
    scene.Step(1.0f); // paused
    // The first frame is 1.0 * 0.5 = 0.5 seconds, half of the duration. The paused frame adds no
    // time but still calls the step, so the same value arrives twice; a step must accept repeated
    // values.
    EXPECT_EQ(t.steps, (std::vector<float>{0.5f, 0.5f}));
}

TEST(TweenHandle, ReleasingItStopsTheAnimationWithoutCompletion) {
    struct Case {
        const char* how;
        // The handle is passed inside an optional so that a case can destroy it at a chosen moment
        // and not only at the end of the scope.
        std::function<void(std::optional<TweenHandle>&, TweenRunner&)> release;
    };
    // The first two cases look alike but differ: h->Reset() releases the handle and leaves it in
    // place, while h.reset() empties the optional and so runs the handle's destructor.
    const Case cases[] = {
        {"reset", [](std::optional<TweenHandle>& h, TweenRunner&) { h->Reset(); }},
        {"destroyed", [](std::optional<TweenHandle>& h, TweenRunner&) { h.reset(); }},
        {"assigned over",
         [](std::optional<TweenHandle>& h, TweenRunner& tweens) {
             *h = tweens.Start("other", 0.0f, 1.0f, 1.0f, ease::CubicOut, {}, {});
         }},
    };
    for (const Case& c : cases) {
        TweenRunner tweens;
        Trace t;
        std::optional<TweenHandle> h =
            tweens.Start("k", 0.0f, 1.0f, 1.0f, ease::CubicOut, t.Step(), t.Complete());
        tweens.Advance(0.25f);
        EXPECT_TRUE(h->Running()) << c.how;
        c.release(h, tweens);
        // Asked by key, because the handle may be destroyed by now or may already hold the
        // animation called "other".
        EXPECT_FALSE(tweens.Running("k")) << c.how;
        // Long enough to finish the animation if it were still running, so a late step or
        // completion would show up in the trace.
        tweens.Advance(1.0f);
        EXPECT_EQ(t.steps.size(), 1u) << c.how << ": no step after the release, no jump to the end";
        EXPECT_EQ(t.completions, 0) << c.how;
    }
}

TEST(TweenHandle, MovingItMovesTheDutyToStopTheAnimation) {
    TweenRunner tweens;
    Trace t;
    TweenHandle first = tweens.Start("k", 0.0f, 1.0f, 1.0f, ease::CubicOut, t.Step(), {});
    // Covers move construction. The assignment further down covers the other way to move, which
    // must also leave its source empty.
    TweenHandle second(std::move(first));
    EXPECT_FALSE(first.Running()) << "a moved-from handle names nothing";
    EXPECT_TRUE(second.Running());
    // Resetting an empty handle does nothing. If it still named the animation, the next advance
    // would record no step.
    first.Reset(); // must not stop what it gave away
    tweens.Advance(0.25f);
    EXPECT_EQ(t.steps.size(), 1u);

    TweenHandle third;
    third = std::move(second);
    second.Reset();
    EXPECT_TRUE(tweens.Running("k")) << "only the last holder stops it";
    third.Reset();
    EXPECT_FALSE(tweens.Running("k"));
}

// Each way an animation ends on its own leaves its handle inert; a new animation of the same
// key then takes the freed slot, so a stale handle that still reached it would stop it.
TEST(TweenHandle, AStaleHandleStopsNothingNotEvenTheSlotsNextAnimation) {
    struct Case {
        const char* how;
        // Tells whether the animation reaches its end in this case, which decides whether the
        // completion callback is expected to have run.
        bool completes;
        // Receives the handle of an animation started by the case itself. The other cases leave it
        // empty, and the loop starts the successor for them.
        std::function<void(TweenRunner&, TweenHandle& next)> end;
    };
    const Case cases[] = {
        {"completed", true, [](TweenRunner& tweens, TweenHandle&) { tweens.Advance(1.0f); }},
        {"removed by key", false, [](TweenRunner& tweens, TweenHandle&) { tweens.Remove("k"); }},
        {"replaced by a start of its key", false,
         [](TweenRunner& tweens, TweenHandle& next) {
             next = tweens.Start("k", 0.0f, 1.0f, 1.0f, ease::CubicOut, {}, {});
         }},
    };
    for (const Case& c : cases) {
        TweenRunner tweens;
        std::vector<bool> runningInCompletion;
        // Declared before the start so that the completion can ask the handle about itself while
        // it runs.
        TweenHandle old;
        old = tweens.Start("k", 0.0f, 1.0f, 1.0f, ease::CubicOut, {},
                           [&] { runningInCompletion.push_back(old.Running()); });
        TweenHandle next;
        c.end(tweens, next);
        EXPECT_FALSE(old.Running()) << c.how;
        if (!next.Running()) {
            next = tweens.Start("k", 0.0f, 1.0f, 1.0f, ease::CubicOut, {}, {});
        }
        // Exactly one animation is left, the successor. If it stops after the next line, the stale
        // handle must have reached it.
        ASSERT_EQ(tweens.Count(), 1u) << c.how;
        // The key is the same and the slot may be as well, so a handle has to tell its own
        // animation from a later one by more than these two.
        old.Reset();
        EXPECT_TRUE(next.Running()) << c.how << ": the stale handle stopped a later animation";
        EXPECT_TRUE(tweens.Running("k")) << c.how;
        // A single false means that the completion ran once and found the handle already inert. In
        // the other cases the list must be empty, as nothing completed.
        EXPECT_EQ(runningInCompletion, c.completes ? std::vector<bool>{false} : std::vector<bool>{})
            << c.how << ": inert already while its completion runs";
    }
}

TEST(TweenHandle, ReleasedDuringAStep) {
    TweenRunner tweens;
    Trace self, later;
    // Both handles exist before either animation starts, because the first step refers to both of
    // them. They are filled by the assignments that follow.
    TweenHandle own, other;
    own = tweens.Start(
        "own", 0.0f, 1.0f, 1.0f, ease::CubicOut,
        [&](float v) {
            self.steps.push_back(v);
            own.Reset();   // its own: this call finishes
            other.Reset(); // one not yet advanced: no step this frame
            // A marker written after both releases. It shows that the step's function and what it
            // captured stay usable until the call returns, although its animation has been ended.
            self.steps.push_back(-1.0f);
        },
        self.Complete());
    // Started second, so it is stepped after "own" within a frame. That order lets the first step
    // release it before its turn.
    other = tweens.Start("other", 0.0f, 1.0f, 1.0f, ease::CubicOut, later.Step(), later.Complete());
    tweens.Advance(1.0f); // the last step of both: completion would follow
    EXPECT_EQ(self.steps, (std::vector<float>{1.0f, -1.0f}));
    EXPECT_EQ(self.completions, 0) << "released in its own step: no completion";
    EXPECT_TRUE(later.steps.empty());
    EXPECT_EQ(later.completions, 0);
    // Both entries must be gone after the frame, although they were released while the runner was
    // still working through its animations.
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST(TweenHandle, HandlesMayOutliveTheRunnerAndLiveInsideAnimations) {
    // Declared outside the runner's block, so the handle is destroyed after the runner.
    TweenHandle survivor;
    bool innerStepped = false;
    {
        TweenRunner tweens;
        // Ten seconds is far longer than the 1.5 advanced below, so this animation is still in
        // progress when the runner is destroyed.
        survivor = tweens.Start("k", 0.0f, 1.0f, 10.0f, ease::CubicOut, {}, {});
        // An animation whose step owns another's handle: ending it frees that step, which stops
        // the other one.
        TweenHandle inner =
            tweens.Start("inner", 0.0f, 1.0f, 2.0f, ease::CubicOut, [&](float) { innerStepped = true; }, {});
        // The inner handle is moved into a pointer owned by the step's captures, so it lives
        // exactly as long as they do. The local variable named inner is empty from here on.
        const TweenHandle outer =
            tweens.Start("outer", 0.0f, 1.0f, 1.0f, ease::CubicOut,
                         [h = std::make_shared<TweenHandle>(std::move(inner))](float) {}, {});
        // Ends the outer animation, while the inner one is only halfway through its 2 seconds.
        // Freeing the outer step releases the inner handle, so the runner must cope with an
        // animation being stopped while it discards another.
        tweens.Advance(1.0f);
        EXPECT_FALSE(outer.Running());
        EXPECT_FALSE(tweens.Running("inner")) << "freeing the outer's step released the inner's handle";
        // The inner animation may have stepped during the frame that ended the outer one, so the
        // flag is cleared before the frame that counts.
        innerStepped = false;
        // This would bring the inner animation to 1.5 of 2 seconds. It could not have finished by
        // then, so a silent frame means that it was stopped.
        tweens.Advance(0.5f);
        EXPECT_FALSE(innerStepped);
        EXPECT_TRUE(survivor.Running());
    }
    // The handle must be able to tell that its runner no longer exists without reading the
    // runner's memory.
    EXPECT_FALSE(survivor.Running()) << "the runner is gone";
    survivor.Reset(); // must touch nothing
}

} // namespace
} // namespace stardrift
