// The overlay's drawing walk and painter without GL: which shapes a small UI tree gives, in which
// order, with masks as clip rectangles, hidden subtrees giving nothing, the router's open list and
// the labels on top, the pressed widget, toggles' knobs moving over time, the host's chrome last;
// and that a repeated frame allocates nothing.
#include "backends/gl/UiShapes.h"
#include "backends/gl/UiPainter.h"

#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace stardrift {
namespace {

// One triangle in its own colours, so the painter's copy can be traced.
class TriangleGraphic : public UiGraphic {
protected:
    // The corners are in canvas units relative to the element's pivot, with y upwards. At two
    // pixels per unit the second corner, 10 to the right, lands 20 pixels right of the first.
    // AddTriangle names the corners by the order in which they were added.
    void OnPopulateMesh(UiMesh& mesh) override {
        mesh.Clear();
        mesh.AddVert({0, 0, 0}, {255, 0, 0, 255}, {});
        mesh.AddVert({10, 0, 0}, {0, 255, 0, 255}, {});
        mesh.AddVert({0, 10, 0}, {0, 0, 255, 255}, {});
        mesh.AddTriangle(0, 1, 2);
    }
};

using K = UiShapeKind;

// The shared tree: the canvas holds the backdrop and the panel, and the widgets hang off the
// panel, so its mask and its active flag govern them. The expected rectangles in the tests follow
// from the sizes and offsets set here, so changing one means working out the others again.
class UiShapesTest : public ::testing::Test {
protected:
    // A 200 x 100 canvas on a 400 x 200 screen: two pixels per unit.
    UiShapesTest() : scene(context) {
        canvas.AddComponent<UiElement>(UiVec2{200, 100});
        back.AddComponent<UiElement>(UiVec2{200, 100});
        back.AddComponent<UiImage>().SetColor({0, 0, 0, 0.5f});
        // Centred on the canvas, the panel spans 50 to 150 across and 20 to 80 up, which on the
        // screen is x 100, y 40, 200 wide and 120 high.
        panel.AddComponent<UiElement>(UiVec2{100, 60});
        panel.AddComponent<UiImage>();
        panel.AddComponent<UiMask>();
        // The slider's centre is 20 units above the panel's, at canvas height 70. Its top edge is
        // then at 75, which is 25 units below the canvas's top, or screen y 50.
        slider.AddComponent<UiElement>(UiVec2{80, 10}, UiVec2{0.5f, 0.5f}, UiVec2{0, 20});
        // Whole steps from 0 to 4, so the value 1 set below is a quarter of the way along.
        slider.AddComponent<UiSlider>().SetRange(0, 4, true);
        slider.GetComponent<UiSlider>()->SetValueWithoutNotify(1);
        toggle.AddComponent<UiElement>(UiVec2{20, 10});
        toggle.AddComponent<UiToggle>();
        toggle.AddComponent<UiAnimator>();
        // The centre is 20 units below the panel's, at canvas height 30, which is screen y 140.
        // The tests tap there to open the list.
        dropdown.AddComponent<UiElement>(UiVec2{60, 10}, UiVec2{0.5f, 0.5f}, UiVec2{0, -20});
        auto& d = dropdown.AddComponent<UiDropdown>();
        d.options = {"first", "second", "third"};
        d.SetValueWithoutNotify(1);
        hidden.AddComponent<UiElement>(UiVec2{10, 10});
        hidden.AddComponent<UiText>().SetText("not shown");
        hiddenChild.AddComponent<UiElement>(UiVec2{10, 10});
        hiddenChild.AddComponent<UiImage>();
        // Only the parent is switched off. The child keeps its own active flag, so it can only be
        // left out because the walk skips the whole subtree.
        hidden.SetActive(false);
        button.AddComponent<UiElement>(UiVec2{300, 10}); // wider than the panel: the clip cuts it
        button.AddComponent<UiImage>();
        button.AddComponent<UiButton>();
        // The image, the button and the text share one object, and the walk gives a Button shape
        // and then a Text shape for it, with no separate Image.
        button.AddComponent<UiText>().SetText("press");
        // The pivot lies 50 left of and 30 below the panel's centre, at canvas (50, 20). On the
        // screen that is x 100 and y (100 - 20) * 2 = 160.
        mesh.AddComponent<UiElement>(UiVec2{10, 10}, UiVec2{0, 0}, UiVec2{-50, -30});
        mesh.AddComponent<TriangleGraphic>();
        frameTime = layer.AddDrawer([](OverlayLayer& l) {
            OverlayStyle style;
            style.fontSize = 20;
            l.Label({0, 60, 400, 20}, "16.7 ms", style);
        });
    }

    std::vector<K> Kinds() const {
        std::vector<K> kinds;
        for (const UiShape& s : shapes.Shapes()) {
            kinds.push_back(s.kind);
        }
        return kinds;
    }
    // Gives the first shape of a kind in drawing order. When there is none it records a failure
    // and falls back to the front shape, so the list must not be empty. The result belongs to the
    // latest walk, so read it before walking again.
    const UiShape& First(K kind) const {
        for (const UiShape& s : shapes.Shapes()) {
            if (s.kind == kind) {
                return s;
            }
        }
        ADD_FAILURE() << "no shape of that kind";
        return shapes.Shapes().front();
    }
    // One frame up to the painter: the layer draws first so that its labels are there for the walk
    // to append. The time is in seconds and moves the toggles' knobs; the router supplies the
    // pressed widget and the open list.
    void Walk(double time) {
        layer.Draw();
        shapes.Walk(canvas, &layer, screen, time, &router);
    }
    // Presses and lets go at one spot with pointer 0, in screen pixels with y downwards.
    void Tap(float x, float y) {
        router.Down(0, x, y);
        router.Up(0, x, y);
    }

    // Members are built in the order they are declared: the context needs the services, the scene
    // needs the context, each object needs its parent, and the router needs the canvas, the screen
    // and the touch tracker. Keep that order when adding one.
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    SceneObject& canvas = scene.CreateObject("canvas");
    SceneObject& back = canvas.AddChild("back");
    SceneObject& panel = canvas.AddChild("panel");
    SceneObject& slider = panel.AddChild("slider");
    SceneObject& toggle = panel.AddChild("toggle");
    SceneObject& dropdown = panel.AddChild("dropdown");
    SceneObject& hidden = panel.AddChild("hidden");
    SceneObject& hiddenChild = hidden.AddChild("hiddenChild");
    SceneObject& button = panel.AddChild("button");
    SceneObject& mesh = panel.AddChild("mesh");
    OverlayLayer layer;
    Connection frameTime;
    ScreenSize screen{400, 200};
    TouchTracker touch;
    PointerRouter router{canvas, screen, touch};
    UiShapes shapes;
};

TEST_F(UiShapesTest, ElementsGiveTheirShapesInTreeOrderWithMasksAsClipsAndLabelsOnTop) {
    Walk(0.0);
    // The panel's own image comes before its clip is pushed, and the pop follows the last of its
    // children. The hidden element sits between the drop-down and the button and leaves no entry.
    // The final Text is the layer's label, outside the clip.
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Image, K::Image, K::PushClip, K::Slider, K::Toggle, K::Dropdown,
                                       K::Button, K::Text, K::Mesh, K::PopClip, K::Text}));
    const auto& s = shapes.Shapes();
    EXPECT_EQ(s[0].rect, (ScreenRect{0, 0, 400, 200}));
    EXPECT_FLOAT_EQ(s[0].color.a, 0.5f) << "an image carries its tint";
    EXPECT_EQ(s[2].rect, (ScreenRect{100, 40, 200, 120})) << "the mask clips to the panel's rectangle";
    EXPECT_EQ(s[2].object, &panel);
    EXPECT_EQ(s[3].rect, (ScreenRect{120, 50, 160, 20})) << "y grows downwards on the screen";
    // The value is a fraction of the range, not the slider's number: (1 - 0) / (4 - 0) = 0.25.
    EXPECT_FLOAT_EQ(s[3].value, 0.25f);
    EXPECT_EQ(s[3].steps, 4);
    ASSERT_NE(s[5].text, nullptr);
    EXPECT_EQ(*s[5].text, "second") << "the closed box shows the chosen option";
    EXPECT_EQ(s[6].rect.width, 600.0f) << "clipping is left to the clip, the rectangle stays whole";
    EXPECT_EQ(*s[7].text, "press");
    // At two pixels per unit, 80 pixels stand for a text of 40 canvas units.
    EXPECT_FLOAT_EQ(s[7].textSize, 80.0f) << "a text's size is in canvas units";
    EXPECT_EQ(s[8].meshX, 100.0f) << "the mesh's origin is its element's pivot on the screen";
    EXPECT_EQ(s[8].meshY, 160.0f);
    EXPECT_EQ(s[9].rect, (ScreenRect{0, 0, 400, 200})) << "a pop gives back the enclosing clip";
    // A label comes from the overlay layer and not from the tree, so it has no scene object to
    // point to.
    EXPECT_EQ(s[10].object, nullptr);
    EXPECT_EQ(*s[10].text, "16.7 ms");
    EXPECT_FLOAT_EQ(s[10].textSize, 20.0f) << "a label's size is already in pixels";
    for (const UiShape& shape : s) {
        EXPECT_NE(shape.object, &hidden);
        EXPECT_NE(shape.object, &hiddenChild) << "a hidden element's subtree gives nothing";
    }
}

TEST_F(UiShapesTest, ASwitchedOffMaskOrAHiddenPanelChangesWhatIsEmitted) {
    // The push and the pop must vanish together. One left without the other would unbalance the
    // clips of everything drawn after the panel.
    panel.GetComponent<UiMask>()->SetMaskEnabled(false);
    Walk(0.0);
    for (const UiShape& s : shapes.Shapes()) {
        EXPECT_NE(s.kind, K::PushClip);
        EXPECT_NE(s.kind, K::PopClip);
    }
    panel.SetActive(false);
    Walk(0.0);
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Image, K::Text})) << "the backdrop and the label are left";
}

TEST_F(UiShapesTest, TheOpenListComesAfterTheTreeWhereTheRouterPutItAndBeforeTheLabels) {
    // The box is 60 by 10 units around screen point (200, 140), so it covers x 140 to 260 and y
    // 130 to 150.
    Tap(200, 140); // the drop-down's box
    const DropdownListView open = router.OpenList();
    ASSERT_TRUE(open.Open());
    Walk(0.0);
    const auto& s = shapes.Shapes();
    ASSERT_GE(s.size(), 2u);
    // The fixture adds exactly one label, which takes the last place, so the list must be the one
    // before it.
    const UiShape& list = s[s.size() - 2];
    ASSERT_EQ(list.kind, K::DropdownList);
    EXPECT_EQ(list.rect, open.area) << "drawn where the router takes its presses";
    EXPECT_EQ(list.dropdown, dropdown.GetComponent<UiDropdown>());
    EXPECT_FLOAT_EQ(list.optionHeight, open.optionHeight);
    EXPECT_FLOAT_EQ(list.scroll, open.scroll);
    EXPECT_EQ(shapes.LabelsBegin(), s.size() - 1) << "the list belongs with the tree, the label after it";

    // Nothing has closed the list through the router here; hiding the panel above the drop-down is
    // enough to keep it out of the walk.
    panel.SetActive(false);
    Walk(0.0);
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Image, K::Text})) << "a hidden drop-down shows no list";
}

TEST_F(UiShapesTest, TheWidgetAPointerHoldsIsPressedWhileThePointerIsOverIt) {
    // The toggle lies under this point too, as both are centred on the panel. The button comes
    // later in the tree and so is on top, which is why it alone must take the press.
    router.Down(0, 200, 100); // the button, across the panel's middle
    Walk(0.0);
    EXPECT_TRUE(First(K::Button).pressed);
    EXPECT_FALSE(First(K::Toggle).pressed);
    // The button covers y 90 to 110, so a pointer at y 10 is off it, though it is still held down.
    router.Move(0, 10, 10);
    Walk(0.0);
    EXPECT_FALSE(First(K::Button).pressed) << "moved off, it would not act";
    router.Up(0, 10, 10);
    Walk(0.0);
    EXPECT_FALSE(First(K::Button).pressed);
}

TEST_F(UiShapesTest, AToggleKnobFollowsItsTriggersOverTime) {
    // This first walk gives the knob its starting place and time; the next one measures its
    // movement from here.
    Walk(1.0);
    EXPECT_FLOAT_EQ(First(K::Toggle).value, 0.0f) << "first seen at rest where the toggle is";
    toggle.GetComponent<UiAnimator>()->SetTrigger("On");
    // Half the travel time after the last walk, the knob must be half way from 0 to 1.
    Walk(1.0 + UiShapes::kToggleSeconds / 2);
    EXPECT_NEAR(First(K::Toggle).value, 0.5f, 1e-3f);
    Walk(2.0);
    EXPECT_FLOAT_EQ(First(K::Toggle).value, 1.0f);
    toggle.GetComponent<UiAnimator>()->SetTrigger("Off");
    // The trigger has changed but the time is the same as in the walk before, so the step is zero
    // and the knob must stay at its old end.
    Walk(2.0);
    EXPECT_FLOAT_EQ(First(K::Toggle).value, 1.0f) << "no time passed, no movement";
    Walk(3.0);
    EXPECT_FLOAT_EQ(First(K::Toggle).value, 0.0f);
}

TEST_F(UiShapesTest, TheHostsChromeComesAfterTheLabelsAndAloneInAFrameWithoutTheOverlay) {
    // The chrome holds a pointer to this string, and the shape passes the same pointer on, so the
    // string has to outlive both.
    const std::string line = "Copied to the clipboard: x";
    const HostChrome chrome{&line, 0.5f, true, false};
    layer.Draw();
    shapes.Walk(canvas, &layer, screen, 0.0, &router, &chrome);
    const auto& s = shapes.Shapes();
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[s.size() - 3].kind, K::Text) << "the label, then the chrome over it";
    EXPECT_EQ(s[s.size() - 2].kind, K::Notice);
    EXPECT_EQ(s[s.size() - 2].text, &line);
    EXPECT_FLOAT_EQ(s[s.size() - 2].color.a, 0.5f) << "the fade reaches the painter";
    EXPECT_EQ(s.back().kind, K::BackButton);
    EXPECT_EQ(s.back().rect, BackButtonRect(screen, 2.0f));

    // A chrome walk replaces the previous shapes instead of adding to them, so the tree's shapes
    // from the walk above must be gone.
    shapes.WalkChrome(canvas, screen, chrome);
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Notice, K::BackButton})) << "the preview: no tree, no labels";
    EXPECT_EQ(shapes.LabelsBegin(), 0u);
    shapes.WalkChrome(canvas, screen, HostChrome{&line, 0.0f, false, false});
    EXPECT_TRUE(shapes.Shapes().empty()) << "a faded-out toast and a hidden button give nothing";
}

class UiPainterTest : public UiShapesTest {
protected:
    // The fonts are baked at the fixture's two pixels per unit. Without a usable font the
    // painter's tests are skipped, not failed.
    void SetUp() override {
        auto baked = fonts.Prepare(2.0f);
        if (!baked) {
            GTEST_SKIP() << baked.Error();
        }
    }
    UiFonts fonts;
    UiPainter painter{fonts};
};

TEST_F(UiPainterTest, TheMaskBecomesTheClipOfItsChildrensCommandsAndMeshesKeepTheirColours) {
    Walk(0.0);
    painter.Paint(shapes.Shapes(), screen);
    const ImDrawList& list = painter.List();
    bool clipped = false;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // ImGui's clip rectangle holds two corners, not a corner and a size, so the panel's 100,
        // 40, 200 wide and 120 high becomes 100, 40, 300, 160.
        clipped = clipped || (cmd.ClipRect.x == 100 && cmd.ClipRect.y == 40 && cmd.ClipRect.z == 300 &&
                              cmd.ClipRect.w == 160);
    }
    EXPECT_TRUE(clipped);
    bool red = false, green = false;
    for (const ImDrawVert& v : list.VtxBuffer) {
        // The first corner sits on the mesh's origin at (100, 160). The second is 10 units to the
        // right of it, at 100 + 10 * 2 = 120 on the same row.
        red = red || (v.col == IM_COL32(255, 0, 0, 255) && v.pos.x == 100 && v.pos.y == 160);
        green = green || (v.col == IM_COL32(0, 255, 0, 255) && v.pos.x == 120 && v.pos.y == 160);
    }
    EXPECT_TRUE(red && green) << "the triangle's corners, in screen pixels, in its own colours";
}

TEST_F(UiPainterTest, ARepeatedFrameAllocatesNothing) {
    toggle.GetComponent<UiAnimator>()->SetTrigger("On");
    Tap(200, 140); // the drop-down's list open too
    // The warm-up frames let the buffers grow to the size this frame needs. The time moves on in
    // each, so the toggle's animation is part of what is repeated.
    for (int i = 0; i < 3; ++i) {
        Walk(0.05 * i);
        painter.Paint(shapes.Shapes(), screen);
    }
    // Counting starts only here, after the warm-up; created any earlier, the hook would also count
    // the buffers' first growth.
    testing::AllocationHook hook;
    Walk(0.2);
    painter.Paint(shapes.Shapes(), screen);
    EXPECT_EQ(hook.Count(), 0);
}

TEST_F(UiPainterTest, TheToastAndTheBackButtonPaintWithinTheirPlacesAndRepeatWithoutAllocating) {
    const std::string line = "Copied to the clipboard: BRISVEL App";
    const HostChrome chrome{&line, 1.0f, true, false};
    for (int i = 0; i < 2; ++i) {
        shapes.WalkChrome(canvas, screen, chrome);
        painter.Paint(shapes.Shapes(), screen);
    }
    testing::AllocationHook hook;
    shapes.WalkChrome(canvas, screen, chrome);
    painter.Paint(shapes.Shapes(), screen);
    EXPECT_EQ(hook.Count(), 0);
    const ImDrawList& list = painter.List();
    ASSERT_GT(list.VtxBuffer.Size, 0);
    const ScreenRect band = NoticeBand(screen, 2.0f);
    const ScreenRect back = BackButtonRect(screen, 2.0f);
    for (const ImDrawVert& v : list.VtxBuffer) {
        // A vertex may stray 2 pixels to any side, and 15 percent of the height further down. For
        // a rectangle at y 100 that is 40 high, the lowest y accepted is 100 + 46 + 2 = 148.
        const auto inside = [&](const ScreenRect& r) {
            // The soft shadow reaches a little below each pill; anti-aliasing a pixel around.
            return v.pos.x >= r.x - 2 && v.pos.x <= r.x + r.width + 2 && v.pos.y >= r.y - 2 &&
                   v.pos.y <= r.y + r.height * 1.15f + 2;
        };
        EXPECT_TRUE(inside(band) || inside(back)) << v.pos.x << "," << v.pos.y;
    }
}

TEST(UiFontsTest, AMissingFontIsOneLineNamingThePathAndThePackage) {
    UiFonts fonts("/nonexistent/DejaVuSans.ttf");
    auto baked = fonts.Prepare(1.0f);
    ASSERT_FALSE(baked);
    EXPECT_EQ(baked.Error(), "overlay: no font at /nonexistent/DejaVuSans.ttf; expected DejaVu Sans there "
                             "(Debian's fonts-dejavu-core)");
}

// The pixel sizes the overlay asks for at a scale: the body's, and the title's in proportion.
struct WantedPixels {
    float body, title;
};
// The least body size is applied before the title is derived, so a small scale lifts both
// together. Each is rounded only at the end, so the title does not inherit the body's rounding.
WantedPixels Wanted(float scale) {
    const float body = std::max(UiFonts::kBodyUnits * scale, UiFonts::kMinBodyPixels);
    return {std::round(body), std::round(body * UiFonts::kTitleUnits / UiFonts::kBodyUnits)};
}

// The scales of the largest sizes the command line accepts (16384 a side) and of the report that
// corrupted the heap (a 5832 x 12636 headless frame): the font builder blits each glyph into a
// buffer of its own size, so every glyph's bitmap must fit it, and the atlas the GL's limit.
TEST(UiFontsTest, LargeScalesBakeEveryGlyphWithinTheBuildersBufferAndTheAtlasWithinTheTextureLimit) {
    struct Case {
        const char* what;
        float scale;
        int textureLimit;
    };
    const Case cases[] = {
        {"headless 5832x12636", 5832.0f / 1080.0f, 16384},
        {"headless 16384x16384", 16384.0f / 2340.0f, 16384},
        {"colors 16384x16384", 16384.0f / 1920.0f, 16384},
        {"colors 16384x16384, GLES 3.0's least texture limit", 16384.0f / 1920.0f, 2048},
    };
    for (const Case& c : cases) {
        UiFonts fonts;
        // The limit has to be set before Prepare, which lays out the atlas.
        fonts.SetTextureLimit(c.textureLimit);
        auto baked = fonts.Prepare(c.scale);
        // Only a missing font skips the test. Any other error goes on to the assertion below and
        // fails it.
        if (!baked && baked.Error().find("no font") != std::string::npos) {
            GTEST_SKIP() << baked.Error();
        }
        ASSERT_TRUE(baked) << c.what << ": " << baked.Error();
        const ImFontAtlas& atlas = fonts.Atlas();
        EXPECT_LE(atlas.TexWidth, c.textureLimit) << c.what;
        EXPECT_LE(atlas.TexHeight, c.textureLimit) << c.what;
        // For picks by size, so an enormous request gives the largest font baked, which is the
        // title.
        const ImFont* title = fonts.For(1e9f);
        EXPECT_LT(title->FontSize, Wanted(c.scale).title) << c.what << ": the title is bounded";
        for (const ImFontGlyph& g : title->Glyphs) {
            // The glyph's box in pixels, at four bytes a pixel: a box of 100 by 120 needs 48000
            // bytes.
            const float bytes = (g.X1 - g.X0) * (g.Y1 - g.Y0) * 4.0f;
            EXPECT_LE(bytes, static_cast<float>(UiFonts::kGlyphBufferBytes))
                << c.what << ": U+" << std::hex << g.Codepoint;
        }
    }
}

// The bound costs no size below it: up to 7680 x 4320 either way round, text is baked as asked.
TEST(UiFontsTest, UpTo7680x4320TheFontsAreBakedAtTheSizeAsked) {
    struct Case {
        const char* what;
        float scale;
    };
    const Case cases[] = {
        {"headless 7680x4320", 4320.0f / 2340.0f},
        {"headless 4320x7680", 4320.0f / 1080.0f},
        {"colors 7680x4320", 7680.0f / 1920.0f},
        {"colors 4320x7680", 4320.0f / 1920.0f},
    };
    for (const Case& c : cases) {
        UiFonts fonts;
        fonts.SetTextureLimit(16384); // what Mesa's software rasteriser offers
        auto baked = fonts.Prepare(c.scale);
        if (!baked && baked.Error().find("no font") != std::string::npos) {
            GTEST_SKIP() << baked.Error();
        }
        ASSERT_TRUE(baked) << c.what << ": " << baked.Error();
        // A request for size 0 gives the smallest font, the body's. Exact equality is meant, since
        // the expected sizes are rounded to whole pixels.
        EXPECT_EQ(fonts.For(0.0f)->FontSize, Wanted(c.scale).body) << c.what;
        EXPECT_EQ(fonts.For(1e9f)->FontSize, Wanted(c.scale).title) << c.what;
    }
}

} // namespace
} // namespace stardrift
