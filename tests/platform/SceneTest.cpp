// The scene model's lifecycle order: instantiation, activation of nested objects, the frame's
// passes and destruction from inside callbacks, checked against one shared trace.
#include "platform/Scene.h"
#include "platform/fake/FakeServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using Trace = std::vector<std::string>;

// Records every callback as "<name>.<callback>"; hooks let a test act from inside one.
class Probe : public Component {
public:
    // The trace is kept by reference and is still written while components are destroyed, so it
    // has to outlive the scene that holds the probe.
    Probe(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}

    // An empty hook is skipped. On an active object made with CreateObject, the created and
    // enabled callbacks have run by the time AddComponent returns, so onCreate is of use inside a
    // template's build function, where callbacks wait.
    std::function<void(Probe&)> onCreate, onEnable, onFrame, onDisable, onDestroy;

protected:
    void OnCreate() override { Hit("created", onCreate); }
    void OnEnable() override { Hit("enabled", onEnable); }
    void OnDisable() override { Hit("disabled", onDisable); }
    void OnFirstFrame() override { Hit("first", nullptr); }
    void OnFrame() override { Hit("frame", onFrame); }
    void OnAfterFrame() override { Hit("after", nullptr); }
    void OnDestroy() override { Hit("destroyed", onDestroy); }

private:
    // The entry goes into the trace before the hook runs, so whatever the hook causes is listed
    // after the callback that caused it: "k.frame" comes before the "v.disabled" that its hook
    // brings about.
    void Hit(const char* what, const std::function<void(Probe&)>& hook) {
        trace_.push_back(name_ + "." + what);
        if (hook) {
            hook(*this);
        }
    }
    Trace& trace_;
    std::string name_;
};

class SceneTest : public ::testing::Test {
protected:
    FakeServices fakes;
    // Built from fakes, so it must be declared after it: members are initialised in declaration
    // order. Each test makes its scene as a local, which dies before these members, so probes can
    // still reach the trace during teardown.
    Context context{fakes.All()};
    Trace trace;
};

TEST_F(SceneTest, InstantiateCreatesInTreeOrderEachEnabledBeforeTheNextIsCreated) {
    // The build function runs inside Instantiate, on the new root. The position and rotation given
    // here end up on that root, which the last two checks read back.
    Template t{"stars", {1, 2, 3}, Quat::Euler(0, 90, 0), [&](SceneObject& root) {
                   root.AddComponent<Probe>(trace, "root");
                   SceneObject& a = root.AddChild("a");
                   a.AddComponent<Probe>(trace, "a1");
                   a.AddComponent<Probe>(trace, "a2");
                   SceneObject& hidden = root.AddChild("hidden");
                   // Hidden before any component is added below it, so "h" and "hc" are created
                   // but not enabled. The child's own flag stays on; its parent is what hides it.
                   hidden.SetActive(false);
                   hidden.AddComponent<Probe>(trace, "h");
                   hidden.AddChild("h.child").AddComponent<Probe>(trace, "hc");
                   root.AddChild("b").AddComponent<Probe>(trace, "b");
                   // Because creation waits for the whole tree, a build function can still set
                   // fields and hooks on the components it adds.
                   EXPECT_TRUE(trace.empty()) << "nothing runs while the template builds";
               }};
    Scene scene(context);

    SceneObject& copy = scene.Instantiate(t);

    // Parents come before children and siblings follow in the order they were added. On one
    // object, a1 is already enabled when a2 is created, so a2 can rely on it from its first
    // callback.
    EXPECT_EQ(trace, (Trace{"root.created", "root.enabled", "a1.created", "a1.enabled", "a2.created",
                            "a2.enabled", "h.created", "hc.created", "b.created", "b.enabled"}));
    EXPECT_EQ(scene.RootCount(), 1u);
    EXPECT_EQ(copy.GetTransform().localPosition, (Vec3{1, 2, 3}));
    // A turn of 90 degrees about y brings the forward direction onto the x axis, so its x part is
    // 1 up to rounding.
    EXPECT_NEAR(copy.GetTransform().Forward().x, 1.0f, 1e-6f);
}

TEST_F(SceneTest, ActivationRunsOnExactlyTheComponentsWhoseStateChanges) {
    Scene scene(context);
    SceneObject& top = scene.CreateObject("top");
    top.AddComponent<Probe>(trace, "top");
    SceneObject& mid = top.AddChild("mid");
    mid.AddComponent<Probe>(trace, "mid");
    SceneObject& off = mid.AddChild("off");
    // Switched off before it gets a component, so the steps below start with "off" hidden by its
    // own flag while top, mid and leaf are shown.
    off.SetActive(false);
    off.AddComponent<Probe>(trace, "off");
    SceneObject& leaf = mid.AddChild("leaf");
    leaf.AddComponent<Probe>(trace, "leaf");
    trace.clear();

    // The steps share one tree, and each starts from the flags left by those before it, so their
    // order matters.
    struct Step {
        SceneObject* object;
        bool active;
        Trace expected;
    };
    // The second step sets the flag of "off" under a hidden parent, which is why the third step
    // enables it along with the rest. The fifth clears the flag of "leaf" the same way, so the
    // sixth brings back mid and off without it.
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
    SceneObject& hidden = scene.CreateObject("hidden");
    // Hidden before its component is added, so "h" takes no part in the first step although it
    // sits between a and b in creation order.
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(trace, "h");
    scene.CreateObject("b").AddComponent<Probe>(trace, "b");
    // Facilities run in the order they were added, after every frame callback and before the first
    // after-frame callback.
    scene.AddFacility([&] { trace.push_back("tweens"); });
    scene.AddFacility([&] { trace.push_back("touch"); });
    trace.clear();

    // Each pass goes through all enabled components before the next pass begins: b.first comes
    // ahead of a.frame, not after it.
    scene.Step(0.02f);
    EXPECT_EQ(trace,
              (Trace{"a.first", "b.first", "a.frame", "b.frame", "tweens", "touch", "a.after", "b.after"}));

    trace.clear();
    // The enabled callback runs inside SetActive, before the step. The first-frame callback waits
    // for the step, and a and b do not get theirs a second time.
    hidden.SetActive(true);
    scene.Step(0.02f);
    EXPECT_EQ(trace, (Trace{"h.enabled", "h.first", "a.frame", "h.frame", "b.frame", "tweens", "touch",
                            "a.after", "h.after", "b.after"}))
        << "a component first enabled later starts at its first frame, in creation order";
    EXPECT_FLOAT_EQ(context.time.deltaTime, 0.02f);
    // The tolerance leaves room for the float argument: 0.02f is about 4.5e-10 below 0.02, so two
    // frames end about 9e-10 short of 0.04.
    EXPECT_NEAR(context.time.unscaledTime, 0.04, 1e-9);
    EXPECT_EQ(context.time.frameCount, 2);
}

TEST_F(SceneTest, TimeScaleScalesDeltaButNotUnscaledDelta) {
    Scene scene(context);
    // With a scale of 0.5, a step of 0.1 seconds gives a delta of 0.05, while the unscaled delta
    // keeps the full 0.1.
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
    // The new component is created and enabled at once, in the middle of s.frame, yet it gets
    // neither a frame nor an after-frame callback in this step.
    EXPECT_EQ(trace, (Trace{"s.created", "s.enabled", "s.first", "s.frame", "late.created", "late.enabled",
                            "s.after"}));

    trace.clear();
    scene.Step(0.02f);
    // The first-frame pass runs ahead of the frame pass, so late.first precedes s.frame although
    // the spawner is older.
    EXPECT_EQ(trace, (Trace{"late.first", "s.frame", "late.frame", "s.after", "late.after"}));
}

TEST_F(SceneTest, DestroyLeavesTheSceneAtOnceAndFreesAtTheEndOfTheFrame) {
    Scene scene(context);
    SceneObject& victim = scene.CreateObject("victim");
    victim.AddComponent<Probe>(trace, "v");
    victim.AddChild("child").AddComponent<Probe>(trace, "vc");
    Probe& killer = scene.CreateObject("killer").AddComponent<Probe>(trace, "k");
    // Taken while the victim is alive. It must read as empty right after Destroy, even though the
    // object itself is freed later.
    ObjectRef ref(victim);
    // One full frame first, so that the first-frame callbacks are over and do not show up in the
    // trace checked below.
    scene.Step(0.02f);
    trace.clear();
    killer.onFrame = [&](Probe& self) {
        self.onFrame = nullptr;
        self.GetScene().Destroy(victim);
        EXPECT_FALSE(ref) << "a destroyed object no longer exists for its references";
        // The count drops from two to one while the killer's callback is still running, not at the
        // end of the frame.
        EXPECT_EQ(self.GetScene().RootCount(), 1u);
    };
    // Destroy disables the victim and its child on the spot, so they miss the after-frame pass.
    // Their destroyed callbacks follow once k.after has run, parent before child.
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
    // The component asks for the destruction of the object it belongs to while its own callback is
    // on the stack. Release waits for the end of the frame, so the callback can still return.
    probe.onFrame = [&](Probe& p) {
        p.GetScene().Destroy(p.Object());
        p.GetScene().Destroy(p.Object()); // twice is harmless
    };
    // Adds a root while another is being taken out of the scene, so the scene's list of objects
    // changes in the middle of Destroy.
    probe.onDisable = [&](Probe& p) { p.GetScene().CreateObject("made while dying"); };
    scene.Step(0.02f);
    // One disabled and one destroyed entry in spite of two Destroy calls, and no after-frame entry
    // for the frame in which it died.
    EXPECT_EQ(trace, (Trace{"p.created", "p.enabled", "p.first", "p.frame", "p.disabled", "p.destroyed"}));
    EXPECT_EQ(scene.RootCount(), 1u);
    EXPECT_NE(scene.Find("made while dying"), nullptr);
}

TEST_F(SceneTest, ComponentDestroyedBeforeItsTurnDuringInstantiateIsNeverCreated) {
    Template t{"pair", {}, {}, [&](SceneObject& root) {
                   Probe& first = root.AddComponent<Probe>(trace, "first");
                   // The hook is in place in time because creation waits for the build function.
                   // Destroying the root takes the child "second" with it before its turn comes.
                   first.onCreate = [](Probe& p) { p.GetScene().Destroy(p.Object()); };
                   root.AddChild("second").AddComponent<Probe>(trace, "second");
               }};
    Scene scene(context);
    scene.Instantiate(t);
    // Needed for first.destroyed, which comes at the end of a frame.
    scene.Step(0.02f);
    // The callbacks pair up: "first" was not enabled, so it is not disabled either, and "second"
    // was not created, so it gets no destroyed callback.
    EXPECT_EQ(trace, (Trace{"first.created", "first.destroyed"}));
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(SceneTest, SceneDestructionDisablesThenDestroysEverything) {
    {
        // The inner block ends the scene's life while the trace is still there to be checked.
        Scene scene(context);
        scene.CreateObject("a").AddComponent<Probe>(trace, "a");
        scene.CreateObject("b").AddComponent<Probe>(trace, "b");
        trace.clear();
    }
    // All components are disabled before the first is destroyed, so no OnDisable here runs after
    // another component's OnDestroy.
    EXPECT_EQ(trace, (Trace{"a.disabled", "b.disabled", "a.destroyed", "b.destroyed"}));
}

TEST_F(SceneTest, GetComponentAndFind) {
    Scene scene(context);
    SceneObject& top = scene.CreateObject("top");
    Probe& probe = top.AddComponent<Probe>(trace, "p");
    top.AddChild("mid").AddChild("deep");
    EXPECT_EQ(top.GetComponent<Probe>(), &probe);
    // A missing component gives null rather than a failure, here on an object that was found but
    // holds no components.
    EXPECT_EQ(top.Find("mid")->GetComponent<Probe>(), nullptr);
    // The assertion ends the test on null, since the next line follows the pointer. The search has
    // to go below the roots: "deep" is two levels under "top".
    ASSERT_NE(scene.Find("deep"), nullptr);
    EXPECT_EQ(scene.Find("deep")->Parent()->Name(), "mid");
    EXPECT_EQ(scene.Find("nowhere"), nullptr);
}

} // namespace
} // namespace stardrift
