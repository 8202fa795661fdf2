// The UI model without a screen: ordered notifications and their re-entrancy, bound versus
// run-time widget listeners, the widgets' notifying and silent setters, rectangles and their
// pixel snapping, when graphics rebuild, the overlay layer and the wallpaper host's reports.
#include "backends/fake/FakeServices.h"
#include "backends/fake/FakeWallpaperHost.h"
#include "engine/Scene.h"
#include "engine/UiElement.h"
#include "engine/UiMesh.h"
#include "engine/UiOverlay.h"
#include "engine/UiWidgets.h"
#include "platform/Notification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using Trace = std::vector<std::string>;

// On Emit(1), a runs, adds late and drops c, then b runs and drops itself, which leaves the trace
// at a1, b. A subscriber added during a delivery waits for the next one, while one released before
// its turn is skipped.
TEST(Notification, DeliversInConnectionOrderAndSurvivesChangesFromInside) {
    Notification<int> n;
    Trace trace;
    // Both handles come before the first callback because it captures them by reference. c is
    // still unconnected at that point and gets its subscriber before the first Emit.
    Connection late;
    Connection c;
    Connection a = n.Connect([&](int v) {
        trace.push_back("a" + std::to_string(v));
        late = n.Connect([&](int) { trace.push_back("late"); }); // not in this delivery
        c.Release();                                             // not reached yet: skipped
    });
    Connection b = n.Connect([&](int) {
        trace.push_back("b");
        b.Release(); // itself: finishes
    });
    c = n.Connect([&](int) { trace.push_back("c"); });

    n.Emit(1);
    EXPECT_EQ(trace, (Trace{"a1", "b"}));

    trace.clear();
    // Without this release, a would run again on Emit(2), adding "a2" to the trace and overwriting
    // the late handle with a further connection.
    a.Release();
    n.Emit(2);
    EXPECT_EQ(trace, (Trace{"late"}));
    EXPECT_EQ(n.Count(), 1u);
}

// The first callback deletes the notification while its Emit is still on the stack. Delivery
// therefore has to keep what it walks through alive by itself: b still runs once, although the
// object it was connected to is gone.
TEST(Notification, ACallbackMayDestroyTheNotificationItRunsIn) {
    auto n = std::make_unique<Notification<>>();
    int after = 0;
    Connection a = n->Connect([&] { n.reset(); });
    Connection b = n->Connect([&] { ++after; }); // present when delivery began
    n->Emit();
    EXPECT_EQ(after, 1);
    // The handle outlives its notification and must report that the link has ended.
    EXPECT_FALSE(a.Connected());
}

// The member order matters: context is built from fakes and scene from context, and they are
// destroyed in the reverse order.
class UiModelTest : public ::testing::Test {
protected:
    UiModelTest() : scene(context) {}
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
};

// Registration alternates between the two kinds, so the expected trace can only come from running
// the whole bound group first, with each group keeping its own order.
TEST_F(UiModelTest, BoundSubscribersRunBeforeRunTimeListenersAndSurviveRemoveAll) {
    auto& slider = scene.CreateObject("slider").AddComponent<UiSlider>();
    Trace trace;
    Connection bound1 = slider.OnValueChanged().Bind([&](float) { trace.push_back("bound1"); });
    slider.OnValueChanged().AddListener([&](float) { trace.push_back("rt1"); });
    Connection bound2 = slider.OnValueChanged().Bind([&](float) { trace.push_back("bound2"); });
    slider.OnValueChanged().AddListener([&](float) { trace.push_back("rt2"); });

    slider.SetValue(0.5f);
    EXPECT_EQ(trace, (Trace{"bound1", "bound2", "rt1", "rt2"}));

    trace.clear();
    slider.OnValueChanged().RemoveAllListeners();
    // The value has to differ from the earlier 0.5, because setting an unchanged value notifies
    // nobody.
    slider.SetValue(0.75f);
    EXPECT_EQ(trace, (Trace{"bound1", "bound2"}));
    EXPECT_EQ(slider.OnValueChanged().ListenerCount(), 0u);
    EXPECT_EQ(slider.OnValueChanged().BoundCount(), 2u);
}

// The first listener removes itself while it is running, along with the second, which was
// registered when delivery began but must no longer be called. This differs from destroying a
// Notification during delivery, where the remaining callbacks still run.
TEST_F(UiModelTest, RemoveAllFromInsideADeliveryStopsTheListenersNotYetReached) {
    auto& toggle = scene.CreateObject("toggle").AddComponent<UiToggle>();
    Trace trace;
    toggle.OnValueChanged().AddListener([&](bool) {
        trace.push_back("first");
        toggle.OnValueChanged().RemoveAllListeners();
    });
    toggle.OnValueChanged().AddListener([&](bool) { trace.push_back("second"); });
    toggle.SetIsOn(true);
    EXPECT_EQ(trace, (Trace{"first"}));
}

TEST_F(UiModelTest, SliderClampsRoundsAndNotifiesOnlyUserEditsThatChangeIt) {
    struct Case {
        float min, max;
        bool whole;
        float start, input;
        float expected;
        bool notified;
    };
    // NaN compares unequal to everything, so a plain "has it changed" test would let it through.
    // The last row expects it to leave 0.5 in place and to notify nobody.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {
             // In the row with the range {10, 0}, the bounds are taken as 0 to 10, so 20 clamps to
             // 10; that differs from the start value 5, so it is notified.
             Case{0, 1, false, 0, 0.25f, 0.25f, true},
             Case{0, 1, false, 0.5f, 0.5f, 0.5f, false}, // no change
             Case{0, 1, false, 0, 3, 1, true},           // clamped to max
             Case{0, 255, false, 10, -4, 0, true},       // clamped to min
             Case{0, 10, true, 0, 2.5f, 2, true},        // half to even
             Case{0, 10, true, 0, 3.5f, 4, true},
             Case{0, 10, true, 2, 2.4f, 2, false}, // rounds back to the same value
             Case{10, 0, false, 5, 20, 10, true},  // range given in either order
             Case{0, 1, false, 0.5f, nan, 0.5f, false},
         }) {
        auto& slider = scene.CreateObject("slider").AddComponent<UiSlider>();
        // The range goes first because the start value is itself clamped and rounded by it. The
        // listener is added last, so it records only the SetValue under test.
        slider.SetRange(c.min, c.max, c.whole);
        slider.SetValueWithoutNotify(c.start);
        std::vector<float> got;
        slider.OnValueChanged().AddListener([&](float v) { got.push_back(v); });
        slider.SetValue(c.input);
        EXPECT_EQ(slider.Value(), c.expected) << c.input;
        // Listeners receive the value as stored, not as passed in: an input of 3 on a 0 to 1
        // slider arrives as 1.
        EXPECT_EQ(got, c.notified ? std::vector<float>{c.expected} : std::vector<float>{}) << c.input;

        // The silent form applies the same rule and never notifies.
        got.clear();
        // SetValue has moved the slider, so the start value is put back first; the NaN row needs
        // this, since a refused input must leave exactly that value. The listener is still
        // attached, so an empty list shows that both calls were silent.
        slider.SetValueWithoutNotify(c.start);
        slider.SetValueWithoutNotify(c.input);
        EXPECT_EQ(slider.Value(), c.expected) << c.input;
        EXPECT_TRUE(got.empty()) << c.input;
    }
}

// Being interactable does not gate changes made from code: SetValue on a disabled slider still
// stores and notifies.
TEST_F(UiModelTest, SliderNotifiesWhetherOrNotItIsInteractable) {
    auto& slider = scene.CreateObject("slider").AddComponent<UiSlider>();
    int calls = 0;
    slider.OnValueChanged().AddListener([&](float) { ++calls; });
    slider.SetInteractable(false);
    slider.SetValue(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(slider.Interactable());
}

TEST_F(UiModelTest, DropdownClampsToItsOptionsAndTogglesNotifyOnlyOnChange) {
    auto& dd = scene.CreateObject("dd").AddComponent<UiDropdown>();
    // The options are filled in before any value is set, because they define the limit: three
    // options allow indices 0 to 2.
    dd.options = {"60", "55", "50"};
    std::vector<int> got;
    dd.OnValueChanged().AddListener([&](int v) { got.push_back(v); });
    dd.SetValue(2);
    dd.SetValue(9);  // clamped to 2: unchanged
    dd.SetValue(-1); // clamped to 0
    // The silent setter stores 1 without adding to the list, so the last notified value is 0 while
    // Value() is 1.
    dd.SetValueWithoutNotify(1);
    EXPECT_EQ(got, (std::vector<int>{2, 0}));
    EXPECT_EQ(dd.Value(), 1);

    auto& toggle = scene.CreateObject("t").AddComponent<UiToggle>();
    std::vector<bool> states;
    toggle.OnValueChanged().AddListener([&](bool b) { states.push_back(b); });
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    // Silently switching off makes the next SetIsOn(true) a real change. Hence two notifications
    // from three notifying calls: the repeated true in the middle is dropped.
    toggle.SetIsOnWithoutNotify(false);
    toggle.SetIsOn(true);
    EXPECT_EQ(states, (std::vector<bool>{true, true}));
}

// Rect() is measured from the pivot and ignores the position: x is minus pivot times width, so a
// width of 200 with pivot 0.5 starts at -100. Snapping does depend on the position, as the last
// row shows.
TEST_F(UiModelTest, PixelAdjustedRectSnapsCornersAndKeepsWholePixelGeometry) {
    struct Case {
        UiVec2 size, pivot, position;
        UiRect rect, snapped;
    };
    for (const Case& c : {
             // Third row: the edges -50.5 and 50.5 round half upwards to -50 and 51, so the width
             // stays 101. Last row: with the position 0.3 added, the edges 0.3 and 10.7 round to 0
             // and 11; taking 0.3 off again gives x = -0.3 and width 11.
             Case{{200, 100}, {0.5f, 0.5f}, {0, 0}, {-100, -50, 200, 100}, {-100, -50, 200, 100}},
             Case{{200, 100}, {0, 0}, {7, 3}, {0, 0, 200, 100}, {0, 0, 200, 100}},
             Case{{101, 51}, {0.5f, 0.5f}, {0, 0}, {-50.5f, -25.5f, 101, 51}, {-50, -25, 101, 51}},
             Case{{10.4f, 10}, {0, 1}, {0.3f, 0}, {0, -10, 10.4f, 10}, {-0.3f, -10, 11, 10}},
         }) {
        auto& e = scene.CreateObject("e").AddComponent<UiElement>(c.size, c.pivot, c.position);
        const UiRect r = e.Rect();
        const UiRect s = e.PixelAdjustedRect();
        EXPECT_EQ(r, c.rect) << c.size.x;
        // Values such as 0.3 and 10.4 have no exact float form, so the snapped rectangle is
        // compared within a tolerance.
        EXPECT_NEAR(s.x, c.snapped.x, 1e-5f);
        EXPECT_NEAR(s.y, c.snapped.y, 1e-5f);
        EXPECT_NEAR(s.width, c.snapped.width, 1e-5f);
        EXPECT_NEAR(s.height, c.snapped.height, 1e-5f);
    }
}

// Counts its rebuilds; one vertex per rebuild at the rectangle's width.
class CountingGraphic : public UiGraphic {
public:
    int builds = 0;

protected:
    // Clearing first keeps the mesh at one vertex, so Vertices()[0] shows the size and colour of
    // the latest build.
    void OnPopulateMesh(UiMesh& mesh) override {
        ++builds;
        mesh.Clear();
        mesh.AddVert({PixelAdjustedRect().width, 0, 0}, ToColor32(GetColor()), {});
    }
};

// Rebuild() returns whether it did any work. The five builds are the first showing, the new
// colour, the new size, the explicit mark and the second showing; the calls returning false add
// none.
TEST_F(UiModelTest, GraphicsRebuildOnlyWhenShownResizedRecolouredOrMarkedDirty) {
    SceneObject& o = scene.CreateObject("g");
    auto& e = o.AddComponent<UiElement>(UiVec2{40, 20});
    auto& g = o.AddComponent<CountingGraphic>();

    EXPECT_TRUE(g.Rebuild()); // first shown
    EXPECT_FALSE(g.Rebuild());
    g.SetColor({1, 1, 1, 1}); // the same colour: nothing to do
    EXPECT_FALSE(g.Rebuild());
    g.SetColor({1, 0, 0, 1});
    EXPECT_TRUE(g.Rebuild());
    EXPECT_EQ(g.Mesh().Vertices()[0].color, (Color32{255, 0, 0, 255}));
    // The size changes on the element, not on the graphic, which still has to notice it at its
    // next Rebuild().
    e.SetSize({80, 20});
    EXPECT_TRUE(g.Rebuild());
    EXPECT_EQ(g.Mesh().Vertices()[0].position.x, 80.0f);
    g.SetVerticesDirty();
    EXPECT_TRUE(g.Rebuild());
    o.SetActive(false);
    o.SetActive(true); // shown again
    EXPECT_TRUE(g.Rebuild());
    EXPECT_EQ(g.builds, 5);
}

// Indices run from 0 to kMaxVertices - 1, so the last accepted vertex can be named and
// kMaxVertices itself cannot. The final counts show that refused calls leave the mesh as it was.
TEST(UiMesh, RefusesTrianglesNamingMissingVerticesAndVerticesBeyondTheIndexRange) {
    UiMesh mesh;
    for (std::size_t i = 0; i < UiMesh::kMaxVertices; ++i) {
        ASSERT_TRUE(mesh.AddVert({}, {}, {}));
    }
    EXPECT_FALSE(mesh.AddVert({}, {}, {}));
    EXPECT_TRUE(mesh.AddTriangle(0, 1, UiMesh::kMaxVertices - 1));
    EXPECT_FALSE(mesh.AddTriangle(0, 1, UiMesh::kMaxVertices));
    EXPECT_EQ(mesh.VertexCount(), UiMesh::kMaxVertices);
    EXPECT_EQ(mesh.TriangleCount(), 1u);
}

// 0.5 * 255 is 127.5 and rounds to 128; 0.2 * 255 gives 51. NaN has to be turned into 0
// explicitly, since converting it to an integer is undefined in C++.
TEST(UiMesh, ColoursConvertToEightBitsClampedAndRounded) {
    EXPECT_EQ(ToColor32({1, 0.5f, 0, 1}), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(ToColor32({2, -1, std::numeric_limits<float>::quiet_NaN(), 0.2f}), (Color32{255, 0, 0, 51}));
}

TEST_F(UiModelTest, ImageFirstChildIsItsMarkerAndFillAmountIsClamped) {
    SceneObject& o = scene.CreateObject("image");
    o.AddComponent<UiElement>(UiVec2{10, 10}, UiVec2{0, 0});
    auto& image = o.AddComponent<UiImage>();
    EXPECT_EQ(image.FirstChild(), nullptr);
    SceneObject& marker = o.AddChild("marker");
    o.AddChild("other");
    EXPECT_EQ(image.FirstChild(), &marker);

    // With the pivot at 0 and a width of 10, half a fill puts the right edge, where vertex 2 lies,
    // at x = 5.
    image.SetFillAmount(0.5f);
    image.Rebuild();
    EXPECT_EQ(image.Mesh().Vertices()[2].position.x, 5.0f);
    image.SetFillAmount(4.0f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
}

TEST(OverlayLayer, EachDrawStartsFreshAndRunsDrawersInOrder) {
    OverlayLayer layer;
    Connection a = layer.AddDrawer([](OverlayLayer& l) { l.Label({0, 0, 10, 10}, "a", {}); });
    Connection b = layer.AddDrawer([](OverlayLayer& l) { l.Label({0, 10, 10, 10}, "b", {}); });
    layer.Draw();
    // The second draw is the real check: if labels piled up between draws, there would be four
    // instead of two.
    layer.Draw();
    ASSERT_EQ(layer.LabelCount(), 2u);
    EXPECT_EQ(layer.LabelAt(0).text, "a");
    EXPECT_EQ(layer.LabelAt(1).text, "b");
    a.Release();
    layer.Draw();
    ASSERT_EQ(layer.LabelCount(), 1u);
    EXPECT_EQ(layer.LabelAt(0).text, "b");
}

TEST(WallpaperHost, ReportsReachHandlersInTheOrderAppendedAndOnlyTheirOwnKind) {
    FakeWallpaperHost host;
    Trace trace;
    Connection s1 = host.AddScreenStatusHandler(
        [&](ScreenStatus s) { trace.push_back("s1:" + std::to_string(static_cast<int>(s))); });
    Connection s2 = host.AddScreenStatusHandler([&](ScreenStatus) { trace.push_back("s2"); });
    Connection act = host.AddActivityHandler([&](bool b) { trace.push_back(b ? "act:1" : "act:0"); });
    Connection pre = host.AddPreviewHandler([&](bool b) { trace.push_back(b ? "pre:1" : "pre:0"); });
    Connection dark = host.AddDarkModeHandler([&](bool b) { trace.push_back(b ? "dark:1" : "dark:0"); });

    // The number 7 is cast to the enum and must reach the handlers unaltered, giving "s1:7".
    host.ReportScreenStatus(static_cast<ScreenStatus>(7));
    host.ReportActivity(true);
    host.ReportPreview(false);
    host.ReportDarkMode(true);
    // Opening the preview is a request to the host, which the fake only counts. It reports nothing
    // back, so the trace holds just the "pre:0" from ReportPreview.
    host.OpenPreview();
    EXPECT_EQ(trace, (Trace{"s1:7", "s2", "act:1", "pre:0", "dark:1"}));
    EXPECT_EQ(host.openPreviewCalls, 1);
}

} // namespace
} // namespace stardrift
