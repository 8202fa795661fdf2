// The host's chrome on the assembled app: a share's notice becomes a toast over everything in the
// overlay's walk until its two seconds are over, fading at the end; the preview's back button is
// drawn and hit in front of the overlay only while a host that has one shows it. The frame path
// stays free of allocations with both shown.
#include "app/App.h"
#include "backends/fake/FakeMonotonicClock.h"
#include "backends/fake/FakeServices.h"
#include "backends/gl/UiShapes.h"
#include "platform/HostNotice.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <optional>

namespace stardrift {
namespace {

// Each test changes the notice, the frame clock or the pointer router, then rebuilds the render
// view and walks its shapes, so the checks see the list a drawer would get. Toast time moves only
// when a test sets the frame clock; the app itself is stepped once, in the fixture's constructor.
struct Fakes : FakeServices {
    // The app gets pointers into this struct, so it has to outlive the app.
    AppServices Services() { return {&log, &clock, &random, &prefs}; }
};

class HostChromeTest : public ::testing::Test {
protected:
    HostChromeTest() : app(fakes.Services(), screen) {
        app.Step(1.0f / 60);
        app.ShowNotices(notice, frames);
    }

    // The frame's shapes as the drawer walks them.
    const std::vector<UiShape>& Walk() {
        const RenderView& view = app.BuildRenderView(screen.width, screen.height);
        // Refills the one shape list the fixture holds, so a reference from an earlier call shows
        // the newest walk.
        shapes.Walk(*view.ui, view.labels, screen, view.time, view.pointer, &view.chrome);
        return shapes.Shapes();
    }
    // Walks afresh on each call and returns a copy, which a later walk does not overwrite.
    std::optional<UiShape> Find(UiShapeKind kind) {
        for (const UiShape& s : Walk()) {
            if (s.kind == kind) {
                return s;
            }
        }
        return std::nullopt;
    }
    void Tap(float x, float y) {
        app.Pointer().Down(1, x, y);
        app.Pointer().Up(1, x, y);
    }

    ScreenSize screen{540, 1170};
    Fakes fakes;
    FakeMonotonicClock frames{100.0};
    HostNotice notice;
    // Declared after the screen and the fakes because its constructor uses them, and after the
    // notice and clock so that it is destroyed before them.
    App app;
    UiShapes shapes;
};

TEST_F(HostChromeTest, AShareNoticeIsAToastOverEverythingUntilItsTwoSecondsAreOver) {
    EXPECT_FALSE(Find(UiShapeKind::Notice)) << "no toast before a share";
    notice.ShowShared("BRISVEL App", 100.0);
    struct Case {
        double at;
        bool shown;
        float alphaLow, alphaHigh;
    };
    // The ranges fit an even fade over the last 0.4 s: at 101.8 there is 0.2 s left, 0.2 / 0.4 =
    // 0.5, and at 101.99 it is 0.01 / 0.4 = 0.025. At 102.0 exactly the shape is gone, not merely
    // transparent.
    const Case cases[] = {
        {100.0, true, 1.0f, 1.0f},   {101.5, true, 1.0f, 1.0f},
        {101.8, true, 0.45f, 0.55f}, // fading over the last part
        {101.99, true, 0.0f, 0.05f}, {102.0, false, 0.0f, 0.0f},
        {105.0, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        frames.now = c.at;
        const std::vector<UiShape>& s = Walk();
        if (!c.shown) {
            EXPECT_FALSE(Find(UiShapeKind::Notice)) << "at " << c.at;
            continue;
        }
        ASSERT_FALSE(s.empty());
        const UiShape& last = s.back();
        ASSERT_EQ(last.kind, UiShapeKind::Notice) << "at " << c.at << ": the toast is drawn last, over all";
        ASSERT_NE(last.text, nullptr);
        EXPECT_EQ(*last.text, "Copied to the clipboard: BRISVEL App");
        EXPECT_GE(last.color.a, c.alphaLow) << "at " << c.at;
        EXPECT_LE(last.color.a, c.alphaHigh) << "at " << c.at;
        EXPECT_EQ(last.rect.width, 540.0f) << "centred in a band across the frame";
        EXPECT_GT(last.rect.y, 1170.0f * 0.85f) << "near the bottom";
        EXPECT_LE(last.rect.y + last.rect.height, 1170.0f);
    }
    // The clock still stands at 105.0 from the last case, so this toast has age zero.
    notice.ShowShared("again", 105.0);
    const std::optional<UiShape> again = Find(UiShapeKind::Notice);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again->text, "Copied to the clipboard: again") << "a new share shows afresh";
}

TEST_F(HostChromeTest, TheBackButtonIsDrawnAndHitInFrontOfTheOverlayOnlyWhileShown) {
    int backs = 0;
    const ScreenRect r = app.Pointer().BackButton();
    const float x = r.x + r.width * 0.5f, y = r.y + r.height * 0.5f;

    // Asking for the button is not enough by itself: it needs both an action and the show flag,
    // and the next steps try each without the other.
    app.Pointer().ShowBackButton(true);
    EXPECT_FALSE(Find(UiShapeKind::BackButton)) << "a host without a back action has no back button";

    app.Pointer().SetBackAction([&] { ++backs; });
    app.Pointer().ShowBackButton(false);
    EXPECT_FALSE(Find(UiShapeKind::BackButton));
    Tap(x, y);
    EXPECT_EQ(backs, 0) << "hidden, it takes no press";

    app.Pointer().ShowBackButton(true);
    const std::optional<UiShape> drawn = Find(UiShapeKind::BackButton);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rect, r) << "drawn where the router hits it";
    EXPECT_EQ(Walk().back().kind, UiShapeKind::BackButton) << "over everything";
    EXPECT_FALSE(drawn->pressed);
    EXPECT_LT(r.x + r.width, 540.0f * 0.5f) << "at the top left";
    EXPECT_LT(r.y + r.height, 1170.0f * 0.2f);

    // Pressed and released separately, so that the held state can be seen; the action runs on
    // release.
    app.Pointer().Down(1, x, y);
    EXPECT_TRUE(Find(UiShapeKind::BackButton)->pressed);
    EXPECT_EQ(app.Touch().FingersDown(), 0u) << "the press is the button's, not a finger on the scene";
    app.Pointer().Up(1, x, y);
    EXPECT_EQ(backs, 1);

    app.Pointer().Down(1, x, y);
    // Two button heights below its lower edge, with x unchanged.
    app.Pointer().Move(1, x, r.y + r.height * 3.0f);
    EXPECT_FALSE(Find(UiShapeKind::BackButton)->pressed) << "dragged off, it would not act";
    app.Pointer().Up(1, x, r.y + r.height * 3.0f);
    EXPECT_EQ(backs, 1) << "released off the button: nothing";

    // This action hides the button from inside the router's own release handling, and must still
    // be counted exactly once.
    app.Pointer().SetBackAction([&] {
        ++backs;
        app.Pointer().ShowBackButton(false); // the host leaves the preview
    });
    Tap(x, y);
    EXPECT_EQ(backs, 2);
    EXPECT_FALSE(Find(UiShapeKind::BackButton));
}

TEST_F(HostChromeTest, AFrameWithTheToastAndTheBackButtonAllocatesNothing) {
    app.Pointer().SetBackAction([] {});
    app.Pointer().ShowBackButton(true);
    notice.ShowShared("BRISVEL App", 100.0);
    // Warm-up walks, so that storage kept between frames has grown before counting starts.
    for (int i = 0; i < 3; ++i) {
        frames.now = 100.0 + 0.1 * i;
        Walk();
    }
    testing::AllocationHook hook;
    // Inside the fade, so the counted frame covers the partly transparent toast too.
    frames.now = 101.8;
    Walk();
    EXPECT_EQ(hook.Count(), 0);
    // Looked up after the count is read, to prove both shapes were present without adding these
    // walks to it.
    ASSERT_TRUE(Find(UiShapeKind::Notice));
    ASSERT_TRUE(Find(UiShapeKind::BackButton));
}

} // namespace
} // namespace stardrift
