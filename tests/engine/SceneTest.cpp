// The scene model's lifecycle order: instantiation, activation of nested objects, the frame's
// passes and destruction from inside callbacks, checked against one shared trace.
#include "engine/Scene.h"
#include "backends/fake/FakeServices.h"
#include "engine/TouchInput.h"
#include "engine/Tweens.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using Trace = std::vector<std::string>;

// Records every callback as "<name>.<callback>"; hooks let a test act from inside one.
class Probe : public Component {
public:
    // The trace is held by reference and written to as late as OnDestroy, so it must outlive the
    // scene that owns the probe.
    Probe(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}

    // An empty hook is skipped, so a test sets only those it needs. They can be set after
    // AddComponent, except onCreate on a live object: its created callback has already run by
    // then.
    std::function<void(Probe&)> onCreate, onEnable, onFrame, onAfterFrame, onDisable, onDestroy;

protected:
    void OnCreate() override { Hit("created", onCreate); }
    void OnEnable() override { Hit("enabled", onEnable); }
    void OnDisable() override { Hit("disabled", onDisable); }
    void OnFirstFrame() override { Hit("first", nullptr); }
    void OnFrame() override { Hit("frame", onFrame); }
    void OnAfterFrame() override { Hit("after", onAfterFrame); }
    void OnDestroy() override { Hit("destroyed", onDestroy); }

private:
    // The entry is written before the hook runs, so whatever the hook causes stands after it in
    // the trace: a Destroy called in a frame hook gives "k.frame" and then "v.disabled".
    void Hit(const char* what, const std::function<void(Probe&)>& hook) {
        trace_.push_back(name_ + "." + what);
        if (hook) {
            hook(*this);
        }
    }
    Trace& trace_;
    std::string name_;
};

// Each test makes its Scene as a local, so the scene ends before the fixture's trace and context,
// which its probes and frames still use. The fakes are declared before the context because it
// refers to them.
class SceneTest : public ::testing::Test {
protected:
    FakeServices fakes;
    Context context{fakes.All()};
    Trace trace;
};

TEST_F(SceneTest, InstantiateCreatesInTreeOrderEachEnabledBeforeTheNextIsCreated) {
    // The template holds a name, a position, a rotation and the function that builds the tree.
    // Callbacks wait until that function has returned, which the check at its end confirms.
    Template t{"stars", {1, 2, 3}, Quat::Euler(0, 90, 0), [&](SceneObject& root) {
                   root.AddComponent<Probe>(trace, "root");
                   SceneObject& a = root.AddChild("a");
                   a.AddComponent<Probe>(trace, "a1");
                   a.AddComponent<Probe>(trace, "a2");
                   SceneObject& hidden = root.AddChild("hidden");
                   hidden.SetActive(false);
                   hidden.AddComponent<Probe>(trace, "h");
                   hidden.AddChild("h.child").AddComponent<Probe>(trace, "hc");
                   root.AddChild("b").AddComponent<Probe>(trace, "b");
                   EXPECT_TRUE(trace.empty()) << "nothing runs while the template builds";
               }};
    Scene scene(context);

    SceneObject& copy = scene.Instantiate(t);

    // The walk is depth first, and components on one object go in the order they were added. Being
    // hidden holds back only the enabling: h and hc are created, and in their place before b, but
    // not enabled.
    EXPECT_EQ(trace, (Trace{"root.created", "root.enabled", "a1.created", "a1.enabled", "a2.created",
                            "a2.enabled", "h.created", "hc.created", "b.created", "b.enabled"}));
    EXPECT_EQ(scene.RootCount(), 1u);
    EXPECT_EQ(copy.GetTransform().localPosition, (Vec3{1, 2, 3}));
    // A turn of 90 degrees about y brings the forward vector onto the x axis; the tolerance is for
    // float rounding.
    EXPECT_NEAR(copy.GetTransform().Forward().x, 1.0f, 1e-6f);
}

TEST_F(SceneTest, ActivationRunsOnExactlyTheComponentsWhoseStateChanges) {
    Scene scene(context);
    SceneObject& top = scene.CreateObject("top");
    top.AddComponent<Probe>(trace, "top");
    SceneObject& mid = top.AddChild("mid");
    mid.AddComponent<Probe>(trace, "mid");
    SceneObject& off = mid.AddChild("off");
    off.SetActive(false);
    off.AddComponent<Probe>(trace, "off");
    SceneObject& leaf = mid.AddChild("leaf");
    leaf.AddComponent<Probe>(trace, "leaf");
    // Outside a template, components are created and enabled as they are added, so those entries
    // are dropped before the steps begin.
    trace.clear();

    struct Step {
        SceneObject* object;
        bool active;
        Trace expected;
    };
    // The steps build on one another, so their order matters. Setting off's flag under the hidden
    // top is silent, yet the next step enables off with the rest. Likewise leaf is switched off
    // while mid is hidden, and is then missing when mid returns.
    const std::vector<Step> steps{
        {&top, false, {"top.disabled", "mid.disabled", "leaf.disabled"}},
        {&off, true, {}}, // its parent is hidden: nothing changes in the hierarchy
        {&top, true, {"top.enabled", "mid.enabled", "off.enabled", "leaf.enabled"}},
        {&mid, false, {"mid.disabled", "off.disabled", "leaf.disabled"}},
        {&leaf, false, {}},
        {&mid, true, {"mid.enabled", "off.enabled"}},
        {&mid, true, {}}, // no change, no callbacks
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        trace.clear();
        steps[i].object->SetActive(steps[i].active);
        EXPECT_EQ(trace, steps[i].expected) << "step " << i;
    }
    EXPECT_FALSE(leaf.ActiveSelf()) << "children keep their own flags";
}

TEST_F(SceneTest, FrameRunsFirstFrameThenFramesThenFacilitiesThenAfterFrames) {
    Scene scene(context);
    scene.CreateObject("a").AddComponent<Probe>(trace, "a");
    // Created between a and b, so that its later place in the passes tells creation order (a, h,
    // b) from the order of enabling (a, b, h).
    SceneObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(trace, "h");
    scene.CreateObject("b").AddComponent<Probe>(trace, "b");
    const Connection tweens = scene.AddFacility([&] { trace.push_back("tweens"); });
    const Connection touch = scene.AddFacility([&] { trace.push_back("touch"); });
    trace.clear();

    scene.Step(0.02f);
    // Each pass goes over all components before the next begins: both first frames come before
    // either frame, and the facilities run between frames and after-frames, in the order they were
    // added.
    EXPECT_EQ(trace,
              (Trace{"a.first", "b.first", "a.frame", "b.frame", "tweens", "touch", "a.after", "b.after"}));

    trace.clear();
    hidden.SetActive(true);
    scene.Step(0.02f);
    EXPECT_EQ(trace, (Trace{"h.enabled", "h.first", "a.frame", "h.frame", "b.frame", "tweens", "touch",
                            "a.after", "h.after", "b.after"}))
        << "a component first enabled later starts at its first frame, in creation order";
    EXPECT_FLOAT_EQ(context.time.deltaTime, 0.02f);
    // The float 0.02f lies about 4.5e-10 below 0.02, so two steps end about 8.9e-10 below 0.04,
    // just inside the tolerance. More steps here would need a wider one.
    EXPECT_NEAR(context.time.unscaledTime, 0.04, 1e-9);
    EXPECT_EQ(context.time.frameCount, 2);
}

// Who releases the second of three facilities, and so whether it still runs in that frame.
TEST_F(SceneTest, AFacilityRunsUntilItsConnectionIsReleasedAlsoFromInsideAFrame) {
    // The first three release before the second facility's turn, so f2 is absent from that very
    // frame; the last two release during or after its turn, so it has already run.
    enum class By { Outside, ComponentFrame, EarlierFacility, Itself, ComponentAfterFrame };
    struct Case {
        const char* name;
        By by;
        Trace releaseFrame; // that frame's facilities and after-frames
    };
    // In the "itself" case f3 must still follow f2: a facility that removes itself may not make
    // the pass skip the next one.
    const Case cases[] = {
        {"outside a frame", By::Outside, {"f1", "f3", "p.after"}},
        {"a component's frame", By::ComponentFrame, {"f1", "f3", "p.after"}},
        {"an earlier facility", By::EarlierFacility, {"f1", "f3", "p.after"}},
        {"itself", By::Itself, {"f1", "f2", "f3", "p.after"}},
        {"a component's after frame", By::ComponentAfterFrame, {"f1", "f2", "f3", "p.after"}},
    };
    for (const Case& c : cases) {
        Scene scene(context);
        Probe& probe = scene.CreateObject("p").AddComponent<Probe>(trace, "p");
        // Declared ahead of its facility because releaseIf, which the first facility also calls,
        // has to capture it.
        Connection second;
        // Called at all five places, but it acts only at the one the case names. In the second
        // frame it can release a connection that is already released, which must do nothing.
        const auto releaseIf = [&](By by) {
            if (c.by == by) {
                second.Release();
            }
        };
        const Connection first = scene.AddFacility([&] {
            trace.push_back("f1");
            releaseIf(By::EarlierFacility);
        });
        second = scene.AddFacility([&] {
            trace.push_back("f2");
            releaseIf(By::Itself);
        });
        const Connection third = scene.AddFacility([&] { trace.push_back("f3"); });
        probe.onFrame = [&](Probe&) { releaseIf(By::ComponentFrame); };
        probe.onAfterFrame = [&](Probe&) { releaseIf(By::ComponentAfterFrame); };
        releaseIf(By::Outside);
        // Drops the new probe's created and enabled entries, and also the disabled and destroyed
        // ones that the previous round's scene wrote as it ended.
        trace.clear();

        scene.Step(0.02f);
        // The table lists only facilities and after-frames, so the probe's other entries are taken
        // out before comparing.
        std::erase(trace, "p.first");
        std::erase(trace, "p.frame");
        EXPECT_EQ(trace, c.releaseFrame) << c.name;
        EXPECT_FALSE(second.Connected()) << c.name;
        trace.clear();
        scene.Step(0.02f);
        std::erase(trace, "p.frame");
        EXPECT_EQ(trace, (Trace{"f1", "f3", "p.after"})) << c.name << ": gone from the next frame on";
        trace.clear();
    }
}

TEST_F(SceneTest, ARunnerDestroyedBeforeTheSceneLeavesNoDanglingCall) {
    Scene scene(context);
    // Held by pointer so that the test can end both runners while the scene lives on.
    auto tweens = std::make_unique<TweenRunner>();
    auto touch = std::make_unique<TouchTracker>();
    // Both connections are still held when the runners are reset, so it is the end of the runner
    // itself that has to stop the scene's calls.
    const Connection tweensAttached = tweens->AttachTo(scene);
    const Connection touchAttached = touch->AttachTo(scene);
    int after = 0;
    const Connection last = scene.AddFacility([&] { ++after; });
    bool stepped = false;
    // Both runners get work, a tween and a press, so that a call after their end would have state
    // to touch.
    const TweenHandle a =
        tweens->Start("a", 0.0f, 1.0f, 1.0f, ease::CubicOut, [&](float) { stepped = true; }, {});
    touch->Press(1, 0, 0);
    scene.Step(0.02f);
    EXPECT_TRUE(stepped);

    tweens.reset();
    touch.reset();
    scene.Step(0.02f); // under the sanitizer, a call into either would be a use after free
    scene.Step(0.02f);
    // One call for each of the three steps: the one before the runners ended and the two after.
    EXPECT_EQ(after, 3) << "the facilities after them still run";
    // The handle outlives its runner and must answer without reaching into it.
    EXPECT_FALSE(a.Running());
}

TEST_F(SceneTest, AConnectionOutlivingItsSceneIsInert) {
    // Declared outside the block so that it outlives the scene it was connected to.
    Connection survivor;
    {
        Scene scene(context);
        survivor = scene.AddFacility([] {});
        EXPECT_TRUE(survivor.Connected());
    }
    EXPECT_FALSE(survivor.Connected());
    survivor.Release(); // the scene is gone; this must not touch it
}

TEST_F(SceneTest, TimeScaleScalesDeltaButNotUnscaledDelta) {
    Scene scene(context);
    // Scale 0.5 turns the step of 0.1 into a delta of 0.05. The context is made anew for each
    // test, so the scale does not carry over.
    context.time.timeScale = 0.5f;
    scene.Step(0.1f);
    EXPECT_FLOAT_EQ(context.time.deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(context.time.unscaledDeltaTime, 0.1f);
}

TEST_F(SceneTest, ComponentCreatedDuringAFrameStartsAtTheNextFrame) {
    Scene scene(context);
    Probe& spawner = scene.CreateObject("spawner").AddComponent<Probe>(trace, "s");
    spawner.onFrame = [&](Probe& self) {
        self.onFrame = nullptr;
        self.GetScene().CreateObject("late").AddComponent<Probe>(trace, "late");
    };
    scene.Step(0.02f);
    // The new component is created and enabled on the spot, inside the spawner's frame, but gets
    // neither a frame nor an after-frame until the next step.
    EXPECT_EQ(trace, (Trace{"s.created", "s.enabled", "s.first", "s.frame", "late.created", "late.enabled",
                            "s.after"}));

    trace.clear();
    scene.Step(0.02f);
    EXPECT_EQ(trace, (Trace{"late.first", "s.frame", "late.frame", "s.after", "late.after"}));
}

// Destruction has two stages: the object is disabled and out of the scene before the after-frames,
// while its destroyed callbacks wait until those have run. Code still holding the object in that
// frame therefore does not hold freed memory.
TEST_F(SceneTest, DestroyLeavesTheSceneAtOnceAndFreesAtTheEndOfTheFrame) {
    Scene scene(context);
    SceneObject& victim = scene.CreateObject("victim");
    victim.AddComponent<Probe>(trace, "v");
    victim.AddChild("child").AddComponent<Probe>(trace, "vc");
    Probe& killer = scene.CreateObject("killer").AddComponent<Probe>(trace, "k");
    // The reference turns false as soon as Destroy is called, although the object is freed only at
    // the end of the frame.
    ObjectRef ref(victim);
    // Gets the first-frame callbacks out of the way, so the trace of the next step holds only
    // ordinary passes and the destruction.
    scene.Step(0.02f);
    trace.clear();
    killer.onFrame = [&](Probe& self) {
        self.onFrame = nullptr;
        self.GetScene().Destroy(victim);
        EXPECT_FALSE(ref) << "a destroyed object no longer exists for its references";
        EXPECT_EQ(self.GetScene().RootCount(), 1u);
    };
    scene.Step(0.02f);

    // The victim was updated before the killer ran (creation order) and never after.
    EXPECT_EQ(trace, (Trace{"v.frame", "vc.frame", "k.frame", "v.disabled", "vc.disabled", "k.after",
                            "v.destroyed", "vc.destroyed"}));
    trace.clear();
    scene.Step(0.02f);
    EXPECT_EQ(trace, (Trace{"k.frame", "k.after"}));
}

TEST_F(SceneTest, DestroyFromInsideItsOwnCallbacksIsSafe) {
    Scene scene(context);
    SceneObject& self = scene.CreateObject("self");
    Probe& probe = self.AddComponent<Probe>(trace, "p");
    // The second call may still use p and its object because the first one only marks the end;
    // neither is freed before the frame is over.
    probe.onFrame = [&](Probe& p) {
        p.GetScene().Destroy(p.Object());
        p.GetScene().Destroy(p.Object()); // twice is harmless
    };
    // Adds a root object while another is being taken out, so the scene's own list changes in the
    // middle of a destruction; the new object must survive it.
    probe.onDisable = [&](Probe& p) { p.GetScene().CreateObject("made while dying"); };
    scene.Step(0.02f);
    // A single disabled and a single destroyed show that the second Destroy did nothing, and there
    // is no "p.after" because the object had left before that pass.
    EXPECT_EQ(trace, (Trace{"p.created", "p.enabled", "p.first", "p.frame", "p.disabled", "p.destroyed"}));
    EXPECT_EQ(scene.RootCount(), 1u);
    EXPECT_NE(scene.Find("made while dying"), nullptr);
}

TEST_F(SceneTest, ComponentDestroyedBeforeItsTurnDuringInstantiateIsNeverCreated) {
    Template t{"pair", {}, {}, [&](SceneObject& root) {
                   Probe& first = root.AddComponent<Probe>(trace, "first");
                   // Destroys the root while Instantiate is still walking the tree, before first
                   // is enabled and before second has its turn.
                   first.onCreate = [](Probe& p) { p.GetScene().Destroy(p.Object()); };
                   root.AddChild("second").AddComponent<Probe>(trace, "second");
               }};
    Scene scene(context);
    scene.Instantiate(t);
    scene.Step(0.02f);
    // Callbacks come in pairs: first was never enabled, so it is not disabled, and second was
    // never created, so it is not destroyed either.
    EXPECT_EQ(trace, (Trace{"first.created", "first.destroyed"}));
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(SceneTest, SceneDestructionDisablesThenDestroysEverything) {
    {
        Scene scene(context);
        scene.CreateObject("a").AddComponent<Probe>(trace, "a");
        scene.CreateObject("b").AddComponent<Probe>(trace, "b");
        // Cleared inside the block, so what remains was written by the scene's destructor alone.
        trace.clear();
    }
    // Everything is disabled before anything is destroyed, so a component's OnDisable can still
    // count on the others existing.
    EXPECT_EQ(trace, (Trace{"a.disabled", "b.disabled", "a.destroyed", "b.destroyed"}));
}

TEST_F(SceneTest, GetComponentAndFind) {
    Scene scene(context);
    SceneObject& top = scene.CreateObject("top");
    Probe& probe = top.AddComponent<Probe>(trace, "p");
    top.AddChild("mid").AddChild("deep");
    EXPECT_EQ(top.GetComponent<Probe>(), &probe);
    EXPECT_EQ(top.Find("mid")->GetComponent<Probe>(), nullptr);
    // An assert, not an expectation, because the next line dereferences the result.
    ASSERT_NE(scene.Find("deep"), nullptr);
    // Find on the scene looks below the roots at any depth: "deep" is two levels under "top".
    EXPECT_EQ(scene.Find("deep")->Parent()->Name(), "mid");
    EXPECT_EQ(scene.Find("nowhere"), nullptr);
}

} // namespace
} // namespace stardrift
