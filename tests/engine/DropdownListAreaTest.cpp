// Drop-down lists inside a UiListArea (a settings panel): a list opens where it fits, below or
// above its box, and where neither fits it is capped to the room on the roomier side and scrolls,
// never leaving the panel; what is shown is what a tap chooses, after a drag or a wheel as well.
#include "backends/fake/FakeServices.h"
#include "engine/PointerRouter.h"
#include "engine/Scene.h"
#include "engine/UiElement.h"
#include "engine/UiWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stardrift {
namespace {

class DropdownListAreaTest : public ::testing::Test {
protected:
    // Screen and canvas 200 x 400, one pixel a unit. The panel [0..200 x 40..360] bounds the
    // lists; its close button sits at its top. Boxes are 100 x 20, so 15 options need 300 of
    // the panel's 320:
    //   top [10..110 x 60..80]    mid [10..110 x 190..210]    bottom [10..110 x 320..340], 15 each
    //   shortTop [..x 60..80], shortBottom [..x 320..340], 5 each; tall [10..110 x 50..350], 3
    //   options of 300 (siblings, shown one at a time)
    DropdownListAreaTest() : scene(context) {
        canvas.AddComponent<UiElement>(UiVec2{200, 400}, UiVec2{0, 1}, UiVec2{});
        Place(panel, 0, 40, 200, 320);
        panel.AddComponent<UiImage>();
        panel.AddComponent<UiMask>();
        panel.AddComponent<UiListArea>();
        Place(close, 170, 0, 30, 20).AddComponent<UiImage>();
        close.AddComponent<UiButton>();
        Dropdown(top, 20, 15);
        Dropdown(mid, 150, 15);
        Dropdown(bottom, 280, 15);
        Dropdown(shortTop, 20, 5);
        Dropdown(shortBottom, 280, 5);
        Dropdown(tall, 10, 3, 300);
        for (SceneObject* d : {&top, &mid, &bottom, &shortTop, &shortBottom, &tall}) {
            connections.push_back(d->GetComponent<UiDropdown>()->OnValueChanged().Bind(
                [this, d](int i) { chosen.push_back(d->Name() + " " + std::to_string(i)); }));
        }
        ShowOnly(top);
    }

    SceneObject& Place(SceneObject& o, float x, float y, float w, float h) {
        o.AddComponent<UiElement>(UiVec2{w, h}, UiVec2{0, 1}, UiVec2{x, -y});
        return o;
    }
    void Dropdown(SceneObject& o, float y, int options, float height = 20) {
        UiDropdown& d = Place(o, 10, y, 100, height).AddComponent<UiDropdown>();
        for (int i = 0; i < options; ++i) {
            d.options.push_back("option " + std::to_string(i));
        }
    }
    // The boxes overlap, so one is shown at a time.
    void ShowOnly(SceneObject& shown) {
        for (SceneObject* d : {&top, &mid, &bottom, &shortTop, &shortBottom, &tall}) {
            d->SetActive(d == &shown);
        }
    }
    // Opens o's list with a tap on its box's centre.
    DropdownListView Open(SceneObject& o) {
        ShowOnly(o);
        const ScreenRect r = ScreenRectOf(o, screen);
        Tap(r.x + r.width / 2, r.y + r.height / 2);
        return router.OpenList();
    }
    void Tap(float x, float y) {
        router.Down(0, x, y);
        router.Up(0, x, y);
    }
    void Drag(float x, float fromY, float toY) {
        router.Down(0, x, fromY);
        router.Move(0, x, (fromY + toY) / 2);
        router.Up(0, x, toY);
    }
    static bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }

    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    SceneObject& canvas = scene.CreateObject("canvas");
    SceneObject& panel = canvas.AddChild("panel");
    SceneObject& close = panel.AddChild("close");
    SceneObject& top = panel.AddChild("top");
    SceneObject& mid = panel.AddChild("mid");
    SceneObject& bottom = panel.AddChild("bottom");
    SceneObject& shortTop = panel.AddChild("shortTop");
    SceneObject& shortBottom = panel.AddChild("shortBottom");
    SceneObject& tall = panel.AddChild("tall");
    ScreenSize screen{200, 400};
    TouchTracker touch;
    PointerRouter router{canvas, screen, touch};
    std::vector<Connection> connections;
    std::vector<std::string> chosen;
};

TEST_F(DropdownListAreaTest, AListOpensWhereItFitsElseIsCappedToTheRoomerSideOfThePanel) {
    struct Case {
        SceneObject* dropdown;
        ScreenRect area;
        float maxScroll;
        const char* why;
    };
    const Case cases[] = {
        {&shortTop, {10, 80, 100, 100}, 0, "fits below"},
        {&shortBottom, {10, 220, 100, 100}, 0, "no room below: above"},
        {&top, {10, 80, 100, 280}, 20, "fits neither side: the room below, to the panel's bottom"},
        {&bottom, {10, 40, 100, 280}, 20, "the room above, from the panel's top"},
        {&mid, {10, 210, 100, 150}, 150, "as much room either side: below"},
        {&tall, {10, 40, 100, 320}, 580, "less than an option's room either side: the whole panel"},
    };
    const ScreenRect panelRect = ScreenRectOf(panel, screen);
    for (const Case& c : cases) {
        const DropdownListView list = Open(*c.dropdown);
        ASSERT_EQ(list.dropdown, c.dropdown) << c.why;
        EXPECT_EQ(list.area, c.area) << c.why;
        EXPECT_TRUE(Inside(list.area, panelRect)) << c.why << ": the list stays inside the panel";
        EXPECT_EQ(list.MaxScroll(), c.maxScroll) << c.why;
        router.CloseList();
    }
}

TEST_F(DropdownListAreaTest, ALongListNeverCoversThePanelsCloseButtonAndTheCutGoesWithThePanel) {
    const DropdownListView list = Open(bottom);
    const ScreenRect button = ScreenRectOf(close, screen);
    EXPECT_GE(list.area.y, button.y) << "nothing above the panel's top";
    router.CloseList();
    Tap(button.x + 5, button.y + 5);
    EXPECT_TRUE(chosen.empty());

    // Moved half off the top of the screen, the panel's room is only what is on the screen.
    panel.GetComponent<UiElement>()->SetPosition({0, 60}); // the panel at -60..260
    const DropdownListView cut = Open(bottom);
    EXPECT_EQ(cut.area, (ScreenRect{10, 0, 100, 220})) << "the box at 220..240: from the screen's top";
}

TEST_F(DropdownListAreaTest, EveryChosenOptionIsInViewWhenItsListOpens) {
    for (SceneObject* o : {&top, &mid, &bottom}) {
        for (int value = 0; value < 15; ++value) {
            o->GetComponent<UiDropdown>()->SetValueWithoutNotify(value);
            const DropdownListView list = Open(*o);
            EXPECT_TRUE(Inside(list.Option(static_cast<std::size_t>(value)), list.area))
                << o->Name() << " opened on option " << value;
            router.CloseList();
        }
    }
}

TEST_F(DropdownListAreaTest, ATapChoosesTheRowShownUnderItBeforeAndAfterScrolling) {
    // top's list: options from y = 80 down, 14 of them shown, one more out of view.
    DropdownListView list = Open(top);
    ASSERT_EQ(list.scroll, 0.0f);
    Tap(50, 80 + 3 * 20 + 10);
    EXPECT_EQ(chosen, (std::vector<std::string>{"top 3"}));

    list = Open(top); // option 3 chosen: scrolled to put it mid-list, as far as it goes (0)
    Drag(50, 300, 200);
    ASSERT_EQ(router.OpenList().scroll, 20.0f) << "dragged up by 100, as far as the last option";
    Tap(50, 80 + 13 * 20 + 10);
    EXPECT_EQ(chosen, (std::vector<std::string>{"top 3", "top 14"})) << "the last row, scrolled in";

    // bottom's list ends at its box: the wheel brings the later options up, a notch an option.
    list = Open(bottom);
    ASSERT_EQ(list.area, (ScreenRect{10, 40, 100, 280}));
    router.Wheel(50, 100, -5);
    EXPECT_EQ(router.OpenList().scroll, 0.0f) << "no further back than the first option";
    router.Wheel(50, 100, 1);
    EXPECT_EQ(router.OpenList().scroll, 20.0f);
    router.Wheel(50, 100, 1);
    EXPECT_EQ(router.OpenList().scroll, 20.0f) << "no further than the last option";
    router.Wheel(150, 100, -1);
    EXPECT_EQ(router.OpenList().scroll, 20.0f) << "a wheel beside the list does nothing";
    Tap(50, 40 + 10);
    EXPECT_EQ(chosen, (std::vector<std::string>{"top 3", "top 14", "bottom 1"})) << "the top row, scrolled";
}

} // namespace
} // namespace stardrift
