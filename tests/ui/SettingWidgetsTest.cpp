// The setting widgets' binders: silent display of stored values, the toggle animations, the RGB
// picker's edits and listener lifetime, and the lifecycle relay's raise order.
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "engine/UiWidgets.h"
#include "ui/InitDropDown.h"
#include "ui/InitSlider.h"
#include "ui/InitToggle.h"
#include "ui/MonoEvent.h"
#include "ui/ToggleAnim.h"
#include "ui/UIColorRGB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stardrift {
namespace {

using Trace = std::vector<std::string>;

// Gives each test a new scene on fakes; objects are mostly built hidden so that showing them is
// the event under test.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() : scene(context) {}

    // An object built hidden, so fields are set before the binder is first enabled.
    SceneObject& Hidden(const char* name) {
        // Components added to a hidden object are not enabled yet, so a test can fill in their
        // fields and then trigger enabling with SetActive(true).
        SceneObject& o = scene.CreateObject(name);
        o.SetActive(false);
        return o;
    }

    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
};

// The binder reads the variable each time it is enabled, so a change made while hidden appears at
// the next showing. The listener counts notifications, because a noisy update would look like a
// choice made by the user.
TEST_F(WidgetTest, DropDownShowsTheStoredIndexSilentlyEachTimeItIsShown) {
    IntVariable fps{"fps", 3};
    SceneObject& o = Hidden("fps");
    auto& dd = o.AddComponent<UiDropdown>();
    dd.options = {"60", "55", "50", "45", "40"};
    int notified = 0;
    Connection save = dd.OnValueChanged().Bind([&](int) { ++notified; });
    o.AddComponent<InitDropDown>().value = &fps;

    o.SetActive(true);
    EXPECT_EQ(dd.Value(), 3);
    o.SetActive(false);
    fps.SetValue(1); // changed while hidden
    o.SetActive(true);
    EXPECT_EQ(dd.Value(), 1);
    EXPECT_EQ(notified, 0);
}

TEST_F(WidgetTest, UpdateValueChangesTheSelectionSilentlyOnlyWhenItDiffers) {
    SceneObject& o = scene.CreateObject("dd");
    auto& dd = o.AddComponent<UiDropdown>();
    dd.options = {"a", "b", "c"};
    // The binder's value is not assigned here, so the selection can come only from the argument of
    // UpdateValue.
    auto& binder = o.AddComponent<InitDropDown>();
    int notified = 0;
    Connection save = dd.OnValueChanged().Bind([&](int) { ++notified; });
    binder.UpdateValue(2);
    EXPECT_EQ(dd.Value(), 2);
    // A repeat of the current index must leave both the selection and the notification count as
    // they were.
    binder.UpdateValue(2);
    EXPECT_EQ(dd.Value(), 2);
    EXPECT_EQ(notified, 0);
}

TEST_F(WidgetTest, SliderShowsTheStoredIntegerAsAFloatSilently) {
    IntVariable speed{"speedCamera", 2};
    SceneObject& o = Hidden("speed");
    auto& slider = o.AddComponent<UiSlider>();
    // The range is set before the object is shown, so the stored 2 already lies inside it when the
    // binder applies it.
    slider.SetRange(0, 5, true);
    int notified = 0;
    Connection save = slider.OnValueChanged().Bind([&](float) { ++notified; });
    o.AddComponent<InitSlider>().value = &speed;
    o.SetActive(true);
    EXPECT_EQ(slider.Value(), 2.0f);
    EXPECT_EQ(notified, 0);
}

TEST_F(WidgetTest, ToggleShowsTheStoredStateSilentlyAndPlaysItsAnimation) {
    for (const bool stored : {true, false}) {
        BoolVariable gyro{"gyroscope", stored};
        SceneObject& o = Hidden("gyro");
        auto& toggle = o.AddComponent<UiToggle>();
        // The toggle starts in the opposite state, so the check passes only if the binder really
        // applies the stored one. The silent setter keeps this preparation from being mistaken for
        // a change.
        toggle.SetIsOnWithoutNotify(!stored);
        auto& animator = o.AddComponent<UiAnimator>();
        int notified = 0;
        Connection save = toggle.OnValueChanged().Bind([&](bool) { ++notified; });
        auto& binder = o.AddComponent<InitToggle>();
        binder.value = &gyro;
        o.SetActive(true);
        EXPECT_EQ(toggle.IsOn(), stored);
        EXPECT_EQ(animator.LastTrigger(), stored ? "On" : "Off");
        // One showing must fire exactly one trigger; a second would restart the animation.
        EXPECT_EQ(animator.TriggerCount(), 1u);
        EXPECT_EQ(notified, 0);

        // SetStateAnim can be called directly with a state that differs from the stored one, and
        // the trigger follows the argument.
        binder.SetStateAnim(!stored);
        EXPECT_EQ(animator.LastTrigger(), stored ? "Off" : "On");
    }
}

TEST_F(WidgetTest, ToggleAnimFollowsTheToggleItIsBoundTo) {
    SceneObject& o = scene.CreateObject("t");
    auto& toggle = o.AddComponent<UiToggle>();
    auto& animator = o.AddComponent<UiAnimator>();
    auto& anim = o.AddComponent<ToggleAnim>();
    // ToggleAnim gets its state only through this connection, so each SetIsOn that changes the
    // toggle leads to one trigger, two in all.
    Connection bind = toggle.OnValueChanged().Bind([&](bool b) { anim.SetState(b); });
    toggle.SetIsOn(true);
    EXPECT_EQ(animator.LastTrigger(), "On");
    toggle.SetIsOn(false);
    EXPECT_EQ(animator.LastTrigger(), "Off");
    EXPECT_EQ(animator.TriggerCount(), 2u);
}

// The picker on its own object with three sliders and a swatch, built hidden.
struct Picker {
    ColorVariable color{"color1"};
    VoidChannel updateColor{"updateColor"};
    SceneObject* object = nullptr;
    UiSlider* R = nullptr;
    UiSlider* G = nullptr;
    UiSlider* B = nullptr;
    UiImage* swatch = nullptr;
    UIColorRGB* picker = nullptr;

    // The start colour given here takes the place of the default initializer of color. The object
    // is hidden before the picker is added, so the sliders, swatch, variable and channel are all
    // wired before the picker is first enabled.
    Picker(Scene& scene, Color start) : color("color1", start) {
        object = &scene.CreateObject("picker");
        object->SetActive(false);
        R = &object->AddChild("R").AddComponent<UiSlider>();
        G = &object->AddChild("G").AddComponent<UiSlider>();
        B = &object->AddChild("B").AddComponent<UiSlider>();
        swatch = &object->AddChild("swatch").AddComponent<UiImage>();
        picker = &object->AddComponent<UIColorRGB>();
        picker->R = R;
        picker->G = G;
        picker->B = B;
        picker->colorActual = swatch;
        picker->colorToSet = &color;
        picker->updateColor = &updateColor;
    }
};

// The order matters to whoever listens to the channel: the colour must be stored before the raise,
// so a listener that reads it back gets 0.25 and not the old 0. The edit touches green only; red,
// blue and alpha keep their values.
TEST_F(WidgetTest, PickerEditWritesTheColourPaintsTheSwatchThenRaisesOnce) {
    Picker p(scene, {1, 0, 0, 1});
    Trace trace;
    Connection seen =
        p.color.AddListener([&](const Color& c) { trace.push_back("write g=" + std::to_string(c.g)); });
    // Reads the variable inside the listener, which records what was stored at the moment of the
    // raise.
    Connection raised = p.updateColor.AddListener(
        [&] { trace.push_back("raise, stored g=" + std::to_string(p.color.Value().g)); });
    p.object->SetActive(true);
    EXPECT_TRUE(trace.empty()); // showing is silent

    p.G->SetValue(0.25f);
    EXPECT_EQ(p.color.Value(), (Color{1, 0.25f, 0, 1}));
    EXPECT_EQ(p.swatch->GetColor(), (Color{1, 0.25f, 0, 1}));
    EXPECT_EQ(trace, (Trace{"write g=0.250000", "raise, stored g=0.250000"}));
}

// Each channel's value shows beside its slider as 0..255, whether the slider moved or was set to
// show a stored colour; a picker without value texts works as before.
TEST_F(WidgetTest, PickerShowsEachChannelsValueFrom0To255) {
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and shows 128. Further down, 0.2
    // gives 51, and 0.25 gives 63.75 and shows 64.
    Picker p(scene, {0.0f, 0.5f, 1.0f, 1.0f});
    UiText* values[3] = {};
    for (int i = 0; i < 3; ++i) {
        values[i] = &p.object->AddChild("value" + std::to_string(i)).AddComponent<UiText>();
    }
    p.picker->RValue = values[0];
    p.picker->GValue = values[1];
    p.picker->BValue = values[2];
    p.object->SetActive(true);
    // Reads the labels afresh at each call, so the same check serves after showing, after a slider
    // move and after SetSliderData.
    const auto shown = [&values] {
        return std::vector<std::string>{values[0]->Text(), values[1]->Text(), values[2]->Text()};
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"0", "128", "255"}));
    p.R->SetValue(0.2f);
    EXPECT_EQ(shown(), (std::vector<std::string>{"51", "128", "255"}));
    p.picker->SetSliderData({1.0f, 0.0f, 0.25f, 1.0f});
    EXPECT_EQ(shown(), (std::vector<std::string>{"255", "0", "64"}));
}

// There is no slider for alpha. Showing the picker leaves the stored 0.5 alone, but any slider
// move writes a whole new colour with alpha 1.
TEST_F(WidgetTest, PickerKeepsTheStoredAlphaUntilTheFirstMove) {
    Picker p(scene, {0.2f, 0.4f, 0.6f, 0.5f});
    p.object->SetActive(true);
    EXPECT_EQ(p.R->Value(), 0.2f);
    EXPECT_EQ(p.G->Value(), 0.4f);
    EXPECT_EQ(p.B->Value(), 0.6f);
    EXPECT_EQ(p.swatch->GetColor().a, 0.5f);
    EXPECT_EQ(p.color.Value().a, 0.5f);
    p.B->SetValue(0.7f);
    EXPECT_EQ(p.color.Value(), (Color{0.2f, 0.4f, 0.7f, 1}));
}

// The sliders take the argument, while the swatch is painted from the shared variable, so the two
// may differ until the next slider move.
TEST_F(WidgetTest, SetSliderDataShowsTheGivenColourButPaintsTheSharedOne) {
    Picker p(scene, {0, 0, 1, 1});
    p.object->SetActive(true);
    p.picker->SetSliderData({0.5f, 0.5f, 0.5f, 0.1f});
    EXPECT_EQ(p.R->Value(), 0.5f);
    EXPECT_EQ(p.swatch->GetColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(p.color.Value(), (Color{0, 0, 1, 1})); // silent: nothing written
}

TEST_F(WidgetTest, PickerHoldsOneListenerPerSliderOnlyWhileShown) {
    Picker p(scene, {0, 0, 0, 1});
    int raises = 0;
    Connection raised = p.updateColor.AddListener([&] { ++raises; });
    // Repeated showing and hiding would expose a leak: if hiding left the listeners in place, the
    // fifth round would find 5 on each slider instead of 1.
    for (int i = 0; i < 5; ++i) {
        p.object->SetActive(true);
        for (UiSlider* s : {p.R, p.G, p.B}) {
            EXPECT_EQ(s->OnValueChanged().ListenerCount(), 1u);
        }
        p.object->SetActive(false);
        for (UiSlider* s : {p.R, p.G, p.B}) {
            EXPECT_EQ(s->OnValueChanged().ListenerCount(), 0u);
        }
    }
    p.R->SetValue(0.9f); // hidden: the picker does not hear it
    EXPECT_EQ(raises, 0);

    // Hiding clears every run-time listener of its sliders, not only its own; bound ones stay.
    p.object->SetActive(true);
    // This listener does not belong to the picker, yet it goes when the picker is hidden; code
    // that adds its own listener to these sliders must add it again or use Bind.
    p.G->OnValueChanged().AddListener([](float) {});
    Connection bound = p.G->OnValueChanged().Bind([](float) {});
    p.object->SetActive(false);
    EXPECT_EQ(p.G->OnValueChanged().ListenerCount(), 0u);
    EXPECT_EQ(p.G->OnValueChanged().BoundCount(), 1u);
    p.object->SetActive(true);
    // One move gives one raise, which shows that the picker listens again after the clearing and
    // does so only once.
    p.R->SetValue(0.3f);
    EXPECT_EQ(raises, 1);
}

// Each list runs backwards, so awake {A, unset, B} gives B, A. The start list waits for the first
// Step. Hiding and showing again runs disable and enable only, giving A, D and then C; awake and
// start do not repeat.
TEST_F(WidgetTest, MonoEventRaisesEachListFromLastToFirstAtItsPointOfLife) {
    Trace trace;
    VoidChannel a{"A"}, b{"B"}, c{"C"}, d{"D"};
    std::vector<Connection> keep;
    for (VoidChannel* ch : {&a, &b, &c, &d}) {
        // The channel pointer is captured by value because the loop variable changes; each
        // listener must report its own channel.
        keep.push_back(ch->AddListener([&trace, ch] { trace.push_back(ch->Name()); }));
    }
    scene.Instantiate(Template{"relay", {}, {}, [&](SceneObject& root) {
                                   auto& m = root.AddComponent<MonoEvent>();
                                   m.awake = {&a, nullptr, &b};
                                   m.enable = {&c};
                                   m.start = {&a, &b, &c};
                                   m.disable = {&d, &a};
                               }});
    EXPECT_EQ(trace, (Trace{"B", "A", "C"})); // awake, then enable; the unset entry skipped
    trace.clear();
    scene.Step(0.016f);
    EXPECT_EQ(trace, (Trace{"C", "B", "A"}));
    trace.clear();
    scene.Root(0).SetActive(false);
    scene.Root(0).SetActive(true);
    EXPECT_EQ(trace, (Trace{"A", "D", "C"}));
    scene.Destroy(scene.Root(0)); // while its channels still exist
}

} // namespace
} // namespace stardrift
