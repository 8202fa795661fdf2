// The pointer router on a small tree at one pixel per canvas unit: each gesture does what the
// widget under it does and nothing else (released outside: no click), the drawn order decides
// who is hit, panels stop presses while labels let them through, drop-down lists open, choose,
// close and scroll, a press on nothing is a finger with its y turned upwards, and pointers are
// followed one by one.
#include "engine/PointerRouter.h"
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "engine/UiElement.h"
#include "engine/UiWidgets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace stardrift {
namespace {

struct Point {
    float x, y;
};

class PointerRouterTest : public ::testing::Test {
protected:
    // Screen 200 x 400, canvas the same, so screen pixels are canvas units with y turned down.
    // Every element hangs from its top-left corner; Place takes that corner's offset from the
    // parent's, in screen terms.
    //
    //   (0,0) ok [10..50 x 10..30]   hint label [60..100 x 10..30]          (canvas: nothing)
    //   (0,100) panel, image + mask, 150 x 300:
    //      toggle [10..50 x 110..130]    back, front buttons [120..190 x 110..130], front drawn
    //      slider [10..110 x 140..160]   last; the panel's mask hides them right of x = 150
    //      choice [10..110 x 170..190], 5 options     low [10..110 x 370..390], 5 options
    //      mid [10..110 x 200..220], 15 options       long [10..110 x 230..250], 30 options
    //      stiff: a slider that is not interactable [10..110 x 260..280]
    PointerRouterTest() : scene(context) {
        canvas.AddComponent<UiElement>(UiVec2{200, 400}, UiVec2{0, 1}, UiVec2{});
        Place(ok, 10, 10, 40, 20).AddComponent<UiImage>();
        ok.AddComponent<UiButton>();
        Place(hint, 60, 10, 40, 20).AddComponent<UiText>().SetText("a label");
        Place(panel, 0, 100, 150, 300);
        panel.AddComponent<UiImage>();
        panel.AddComponent<UiMask>();
        Place(toggle, 10, 10, 40, 20).AddComponent<UiToggle>();
        Place(slider, 10, 40, 100, 20).AddComponent<UiSlider>().SetRange(0, 10, true);
        Place(stiff, 10, 160, 100, 20).AddComponent<UiSlider>().SetInteractable(false);
        for (SceneObject* b : {&back, &front}) {
            Place(*b, 120, 10, 70, 20).AddComponent<UiImage>();
            b->AddComponent<UiButton>();
        }
        Dropdown(choice, 70, 5);
        Dropdown(mid, 100, 15);
        Dropdown(longList, 130, 30);
        Dropdown(low, 270, 5);
        Record();
    }

    SceneObject& Place(SceneObject& o, float x, float y, float w, float h) {
        o.AddComponent<UiElement>(UiVec2{w, h}, UiVec2{0, 1}, UiVec2{x, -y});
        return o;
    }
    void Dropdown(SceneObject& o, float y, int options) {
        UiDropdown& d = Place(o, 10, y, 100, 20).AddComponent<UiDropdown>();
        for (int i = 0; i < options; ++i) {
            d.options.push_back("option " + std::to_string(i));
        }
    }
    // Every notification and finger as a line of effects.
    void Record() {
        for (SceneObject* b : {&ok, &back, &front}) {
            connections.push_back(b->GetComponent<UiButton>()->OnClick().Bind(
                [this, b] { effects.push_back("click " + b->Name()); }));
        }
        connections.push_back(toggle.GetComponent<UiToggle>()->OnValueChanged().Bind(
            [this](bool on) { effects.push_back(on ? "toggle on" : "toggle off"); }));
        for (SceneObject* s : {&slider, &stiff}) {
            connections.push_back(s->GetComponent<UiSlider>()->OnValueChanged().Bind([this, s](float v) {
                effects.push_back(s->Name() + " " + std::to_string(static_cast<int>(v)));
            }));
        }
        for (SceneObject* d : {&choice, &mid, &longList, &low}) {
            connections.push_back(d->GetComponent<UiDropdown>()->OnValueChanged().Bind(
                [this, d](int i) { effects.push_back(d->Name() + " " + std::to_string(i)); }));
        }
        connections.push_back(touch.OnFingerUpdate([this](const Finger& f) {
            if (fingersSeen.insert(f.index).second) {
                effects.push_back(FingerLine("finger", f));
            }
        }));
        connections.push_back(touch.OnFingerUp([this](const Finger& f) {
            fingersSeen.erase(f.index);
            effects.push_back(FingerLine("lift", f));
        }));
    }
    static std::string FingerLine(const char* what, const Finger& f) {
        return std::string(what) + " " + std::to_string(f.index) + " at " +
               std::to_string(static_cast<int>(f.screenX)) + "," +
               std::to_string(static_cast<int>(f.screenY));
    }

    // Each event followed by a frame of the touch facility.
    void Down(int id, Point p) {
        router.Down(id, p.x, p.y);
        touch.Advance();
    }
    void Move(int id, Point p) {
        router.Move(id, p.x, p.y);
        touch.Advance();
    }
    void Up(int id, Point p) {
        router.Up(id, p.x, p.y);
        touch.Advance();
    }
    // Down at from, three moves on the way, up at to.
    void Gesture(Point from, Point to, int id = 0) {
        Down(id, from);
        for (float t : {0.25f, 0.5f, 0.75f}) {
            Move(id, {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
        }
        Up(id, to);
    }
    void Tap(Point p, int id = 0) {
        Down(id, p);
        Up(id, p);
    }

    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    SceneObject& canvas = scene.CreateObject("canvas");
    SceneObject& ok = canvas.AddChild("ok");
    SceneObject& hint = canvas.AddChild("hint");
    SceneObject& panel = canvas.AddChild("panel");
    SceneObject& toggle = panel.AddChild("toggle");
    SceneObject& slider = panel.AddChild("slider");
    SceneObject& stiff = panel.AddChild("stiff");
    SceneObject& back = panel.AddChild("back");
    SceneObject& front = panel.AddChild("front");
    SceneObject& choice = panel.AddChild("choice");
    SceneObject& mid = panel.AddChild("mid");
    SceneObject& longList = panel.AddChild("long");
    SceneObject& low = panel.AddChild("low");
    ScreenSize screen{200, 400};
    TouchTracker touch;
    PointerRouter router{canvas, screen, touch};
    std::vector<Connection> connections;
    std::vector<std::string> effects;
    std::set<int> fingersSeen;
};

using Effects = std::vector<std::string>;

TEST_F(PointerRouterTest, EachGestureDoesWhatTheElementUnderItDoes) {
    struct Case {
        const char* what;
        Point from, to;
        Effects effects;
    };
    const Case cases[] = {
        {"a tap on a button clicks it", {20, 20}, {20, 20}, {"click ok"}},
        {"moved a little on the button: still a click", {20, 20}, {45, 28}, {"click ok"}},
        {"pressed, dragged out, released outside: no click", {20, 20}, {90, 60}, {}},
        {"released on another button: neither clicks", {20, 20}, {130, 115}, {}},
        {"of two buttons in one place the later sibling is in front",
         {130, 115},
         {130, 115},
         {"click front"}},
        {"a toggle flips on a tap", {30, 120}, {30, 120}, {"toggle on"}},
        {"a toggle pressed and released off it stays", {30, 120}, {30, 300}, {}},
        // Half the track is 5; the moves reach 6.5 (to even: 6), 8 and 9.5 (to even: 10); past the end
        // it holds 10.
        {"a slider follows the drag and snaps",
         {60, 150},
         {120, 150},
         {"slider 5", "slider 6", "slider 8", "slider 10"}},
        {"a slider goes on following off its element",
         {35, 150},
         {60, 300},
         {"slider 2", "slider 3", "slider 4", "slider 5"}},
        {"a slider that is not interactable holds the press and moves not", {60, 270}, {100, 270}, {}},
        {"a label lets the press through to the finger",
         {70, 20},
         {70, 20},
         {"finger 0 at 70,380", "lift 0 at 70,380"}},
        {"a press on nothing is a finger, its y upwards",
         {10, 60},
         {190, 70},
         {"finger 0 at 10,340", "lift 0 at 190,330"}},
        {"the panel's background stops a swipe", {20, 300}, {140, 300}, {}},
        {"the panel's mask hides a button's part beyond it",
         {170, 115},
         {170, 115},
         {"finger 0 at 170,285", "lift 0 at 170,285"}},
    };
    for (const Case& c : cases) {
        effects.clear();
        toggle.GetComponent<UiToggle>()->SetIsOnWithoutNotify(false);
        slider.GetComponent<UiSlider>()->SetValueWithoutNotify(0);
        Gesture(c.from, c.to);
        EXPECT_EQ(effects, c.effects) << c.what;
        EXPECT_EQ(router.PointersDown(), 0u) << c.what;
        EXPECT_FALSE(router.OpenList().Open()) << c.what;
    }
}

TEST_F(PointerRouterTest, AHiddenElementIsNotHitAndLosesTheClickItWasPressedFor) {
    ok.SetActive(false);
    Tap({20, 20});
    EXPECT_EQ(effects, (Effects{"finger 0 at 20,380", "lift 0 at 20,380"})) << "hidden: nothing there";
    ok.SetActive(true);
    effects.clear();
    Down(0, {20, 20});
    ok.SetActive(false); // the host hid it while it was held
    ok.SetActive(true);
    Up(0, {20, 20});
    EXPECT_EQ(effects, (Effects{"click ok"})) << "shown again before the release: the release is on it";
    effects.clear();
    Down(0, {20, 20});
    EXPECT_TRUE(router.IsPressed(ok));
    Move(0, {90, 20});
    EXPECT_FALSE(router.IsPressed(ok)) << "dragged off: not pressed-looking, released here no click";
    Move(0, {20, 20});
    EXPECT_TRUE(router.IsPressed(ok));
    EXPECT_FALSE(router.IsPressed(front));
    ok.SetActive(false);
    EXPECT_FALSE(router.IsPressed(ok));
    Up(0, {20, 20});
    EXPECT_TRUE(effects.empty()) << "hidden at the release: no click, and no finger either";
}

TEST_F(PointerRouterTest, WithTheOverlayHiddenEveryPressIsAFingerAndNothingIsClicked) {
    Down(1, {20, 20}); // held on ok as the host hides the overlay
    Tap({50, 180});
    ASSERT_TRUE(router.OpenList().Open());
    router.ShowOverlay(false);
    EXPECT_FALSE(router.OpenList().Open()) << "a list is not shown with the overlay hidden";
    EXPECT_FALSE(router.IsPressed(ok));
    Up(1, {20, 20});
    Tap({20, 20});     // ok
    Tap({30, 120}, 2); // the toggle, on the panel that stops presses while shown
    Tap({50, 235}, 3); // option 2 of the open list
    EXPECT_EQ(effects, (Effects{"finger 0 at 20,380", "lift 0 at 20,380", "finger 2 at 30,280",
                                "lift 2 at 30,280", "finger 3 at 50,165", "lift 3 at 50,165"}))
        << "the held press lost its click; then fingers alone";

    router.ShowOverlay(true);
    effects.clear();
    EXPECT_TRUE(router.OpenList().Open()) << "shown again, as it was left";
    Tap({50, 235});
    Tap({20, 20});
    EXPECT_EQ(effects, (Effects{"choice 2", "click ok"}));
}

TEST_F(PointerRouterTest, ADropDownOpensChoosesAndClosesOnATapOutside) {
    Tap({50, 180});
    DropdownListView list = router.OpenList();
    ASSERT_TRUE(list.Open());
    EXPECT_EQ(list.dropdown, &choice);
    EXPECT_EQ(list.area, (ScreenRect{10, 190, 100, 100})) << "below the drop-down, as wide, as high as five";
    EXPECT_EQ(list.Option(2), (ScreenRect{10, 230, 100, 20}));
    EXPECT_EQ(list.MaxScroll(), 0.0f);
    EXPECT_TRUE(effects.empty()) << "opening chooses nothing";

    Tap({50, 235});
    EXPECT_EQ(effects, (Effects{"choice 2"}));
    EXPECT_FALSE(router.OpenList().Open()) << "a choice closes the list";

    effects.clear();
    Tap({50, 180});
    ASSERT_TRUE(router.OpenList().Open());
    EXPECT_EQ(router.OpenList().selected, 2);
    Tap({20, 20});
    EXPECT_FALSE(router.OpenList().Open());
    EXPECT_TRUE(effects.empty()) << "the tap that closes a list clicks nothing beneath it";

    Tap({50, 180});
    Tap({50, 180});
    EXPECT_FALSE(router.OpenList().Open()) << "a second tap on the drop-down closes its list";

    Tap({50, 180});
    Gesture({50, 235}, {50, 275});
    EXPECT_TRUE(router.OpenList().Open()) << "a drag on an option is no tap: the list stays";
    Tap({50, 195});
    EXPECT_EQ(effects, (Effects{"choice 0"}));

    effects.clear();
    Tap({50, 180});
    panel.SetActive(false);
    EXPECT_FALSE(router.OpenList().Open()) << "a list goes with its hidden drop-down";
    panel.SetActive(true);
    Tap({20, 20});
    EXPECT_EQ(effects, (Effects{"click ok"})) << "and no longer eats a tap";
}

TEST_F(PointerRouterTest, AListGoesWhereItFitsTheScreen) {
    struct Case {
        SceneObject* dropdown;
        Point tap;
        ScreenRect area;
    };
    const Case cases[] = {
        {&choice, {50, 180}, {10, 190, 100, 100}}, // below
        {&low, {50, 380}, {10, 270, 100, 100}},    // no room below: above
        {&mid, {50, 210}, {10, 100, 100, 300}},    // room on neither side: up from the bottom
        {&longList, {50, 240}, {10, 0, 100, 400}}, // taller than the screen: all of it, scrolled
    };
    for (const Case& c : cases) {
        Tap(c.tap);
        const DropdownListView list = router.OpenList();
        EXPECT_EQ(list.dropdown, c.dropdown) << c.dropdown->Name();
        EXPECT_EQ(list.area, c.area) << c.dropdown->Name();
        router.CloseList();
    }
}

TEST_F(PointerRouterTest, AListTallerThanTheScreenScrollsByDragAndChoosesWhatIsShown) {
    Tap({50, 240});
    ASSERT_EQ(router.OpenList().MaxScroll(), 200.0f) << "30 options of 20 on a screen of 400";
    EXPECT_EQ(router.OpenList().scroll, 0.0f) << "the chosen first option is at the top";

    Gesture({50, 300}, {50, 150});
    EXPECT_EQ(router.OpenList().scroll, 150.0f) << "the options follow the finger";
    EXPECT_TRUE(effects.empty()) << "a scroll chooses nothing";
    Gesture({50, 300}, {50, 100});
    EXPECT_EQ(router.OpenList().scroll, 200.0f) << "no further than the last option";
    Gesture({50, 10}, {50, 390});
    EXPECT_EQ(router.OpenList().scroll, 0.0f) << "no further back than the first";

    Gesture({50, 300}, {50, 150});
    Tap({50, 10});
    EXPECT_EQ(effects, (Effects{"long 8"})) << "(10 + 150) / 20: the option shown there";

    longList.GetComponent<UiDropdown>()->SetValueWithoutNotify(25);
    Tap({50, 240});
    const DropdownListView list = router.OpenList();
    EXPECT_EQ(list.scroll, 200.0f) << "opened with the chosen option as near the middle as it goes";
    EXPECT_EQ(list.Option(25), (ScreenRect{10, 300, 100, 20}));
    EXPECT_EQ(list.OptionAt(305), 25u);
}

TEST_F(PointerRouterTest, EachPointerIsFollowedOnItsOwn) {
    Down(1, {60, 150}); // the slider, to 5
    Down(2, {20, 60});  // nothing: finger 2
    Move(1, {85, 150}); // 7.5: 8
    Move(2, {100, 60});
    Tap({20, 20}, 3); // a third pointer clicks meanwhile
    Up(2, {180, 60});
    Up(1, {20, 20}); // over ok, but pointer 1 pressed the slider: no click
    EXPECT_EQ(effects, (Effects{"slider 5", "finger 2 at 20,340", "slider 8", "click ok", "lift 2 at 180,340",
                                "slider 1"}));
    EXPECT_EQ(router.PointersDown(), 0u);

    effects.clear();
    for (int id = 0; id < static_cast<int>(PointerRouter::kMaxPointers); ++id) {
        router.Down(id, 100, 60);
    }
    router.Down(99, 20, 20);
    router.Up(99, 20, 20);
    EXPECT_EQ(router.PointersDown(), PointerRouter::kMaxPointers);
    EXPECT_TRUE(effects.empty()) << "one pointer more than it follows is ignored";
}

TEST_F(PointerRouterTest, ACancelledPressHasNoEffectAndADownAgainEndsTheFirst) {
    router.Down(0, 20, 20);
    router.Cancel(0);
    router.Up(0, 20, 20);
    EXPECT_TRUE(effects.empty()) << "cancelled: no click, and the up is for no pointer";

    Down(0, {10, 60});
    Move(0, {40, 60});
    router.Cancel(0);
    touch.Advance();
    EXPECT_EQ(effects, (Effects{"finger 0 at 10,340", "lift 0 at 40,340"})) << "a finger lifts where it was";

    effects.clear();
    Down(0, {20, 20});
    Down(0, {30, 120}); // no up came for the first
    Up(0, {30, 120});
    EXPECT_EQ(effects, (Effects{"toggle on"})) << "the button lost its press without a click";
}

} // namespace
} // namespace stardrift
