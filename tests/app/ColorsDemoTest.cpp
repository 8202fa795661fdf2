// The colours window's UI tree without a window: both panels wired as their fields say, the start
// colour the same in all three spaces, each of the nine sliders driving its own handler when a
// pointer drags it through the router, the out-of-gamut markers, and a layout that keeps every
// control on the screen and out of the others' way at landscape and portrait sizes.
#include "app/overlay/ColorsDemo.h"

#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"
#include "color/ColorPlus.h"
#include "engine/UiLayout.h"
#include "engine/UiWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stardrift {
namespace {

class ColorsDemoTest : public ::testing::Test {
protected:
    explicit ColorsDemoTest(ScreenSize screen = {1280, 720})
        : demo(AppServices{&log, &clock, &random, &prefs}, screen) {
        demo.Step(0.016f);
    }

    UiSlider& Slider(const char* name) {
        SceneObject* o = demo.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<UiSlider>();
    }
    // Drags slider name with the router from its left end to the point at share of its width,
    // then lets the scene run a frame (the readouts and swatches follow in it).
    void DragTo(const char* name, float share) {
        const ScreenRect r = ScreenRectOf(*demo.Find(name), demo.Ctx().screen);
        const float y = r.y + r.height / 2;
        demo.Pointer().Down(0, r.x + 1, y);
        demo.Pointer().Move(0, r.x + r.width * share / 2, y);
        demo.Pointer().Up(0, r.x + r.width * share, y);
        demo.Step(0.016f);
    }
    // The three spaces describe one colour (tolerance 0.05: sliders hold whole sRGB steps).
    void ExpectOneColour() {
        const Conversion& c = demo.Converter();
        const Lab lab = ColorPlus::ToLab(c.rgb);
        const Lch lch = ColorPlus::ToLch(c.lab);
        EXPECT_NEAR(lab.l, c.lab.l, 0.05f);
        EXPECT_NEAR(lab.a, c.lab.a, 0.05f);
        EXPECT_NEAR(lab.b, c.lab.b, 0.05f);
        EXPECT_NEAR(lch.c, c.lch.c, 0.05f);
        EXPECT_NEAR(lch.l, c.lch.l, 0.05f);
    }

    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    ColorsDemo demo;
};

TEST_F(ColorsDemoTest, TheConverterIsWiredWithItsReadoutsSwatchesAndHiddenMarkers) {
    const Conversion& c = demo.Converter();
    for (const UiSlider* s : {c.R, c.G, c.B, c.L, c.A, c.B2, c.L2, c.C, c.H}) {
        ASSERT_NE(s, nullptr);
    }
    EXPECT_EQ(c.R->MaxValue(), 255.0f);
    EXPECT_TRUE(c.R->WholeNumbers());
    EXPECT_EQ(c.A->MinValue(), -128.0f);
    EXPECT_EQ(c.H->MaxValue(), 360.0f);
    // The start colour is written in every space and its readouts follow the first frame.
    ExpectOneColour();
    EXPECT_EQ(c.rText->Text(), " R: 153");
    EXPECT_EQ(c.lText->Text(), " L: 48");
    EXPECT_NEAR(c.L->Value(), c.lab.l, 1e-4f);
    EXPECT_NEAR(c.H->Value(), c.lch.h, 1e-4f);
    for (UiImage* swatch : {c.rgbImage, c.labImage, c.lchImage}) {
        ASSERT_NE(swatch, nullptr);
        ASSERT_NE(swatch->FirstChild(), nullptr) << "each swatch's first child is its marker";
        EXPECT_FALSE(swatch->FirstChild()->ActiveSelf());
        EXPECT_NEAR(swatch->GetColor().r, 0.6f, 1e-3f);
    }
}

TEST_F(ColorsDemoTest, TheGradientRowsAreFullAndBlendFromTheirStartToTheirEnd) {
    const Gradients& g = demo.Blends();
    for (const auto* row : {&g.firstRow, &g.secondRow, &g.thirdRow, &g.fourthRow}) {
        ASSERT_EQ(row->size(), ColorsDemo::kSwatches);
        EXPECT_NEAR(row->front()->GetColor().r, g.from.r, 1e-3f);
        EXPECT_NEAR(row->back()->GetColor().b, g.to.b, 1e-3f);
    }
    EXPECT_NE(g.from, g.to);
}

// Each slider, dragged by a pointer, moves its own field and the other two spaces follow: a
// handler bound to the wrong slider, or a slider written back into its own handler, shows here.
TEST_F(ColorsDemoTest, EverySliderDraggedThroughTheRouterDrivesItsOwnSpace) {
    struct Case {
        const char* slider;
        float share;
        float (*field)(const Conversion&);
    };
    const Case cases[] = {
        {"R", 0.9f, [](const Conversion& c) { return c.rgb.r * 255; }},
        {"G", 0.8f, [](const Conversion& c) { return c.rgb.g * 255; }},
        {"B", 0.7f, [](const Conversion& c) { return c.rgb.b * 255; }},
        {"L", 0.6f, [](const Conversion& c) { return c.lab.l; }},
        {"A", 0.45f, [](const Conversion& c) { return c.lab.a; }},
        {"B2", 0.4f, [](const Conversion& c) { return c.lab.b; }},
        {"L2", 0.55f, [](const Conversion& c) { return c.lch.l; }},
        {"C", 0.2f, [](const Conversion& c) { return c.lch.c; }},
        {"H", 0.3f, [](const Conversion& c) { return c.lch.h; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slider);
        UiSlider& s = Slider(k.slider);
        const float before = s.Value();
        DragTo(k.slider, k.share);
        const float want = s.MinValue() + k.share * (s.MaxValue() - s.MinValue());
        EXPECT_NEAR(s.Value(), want, s.WholeNumbers() ? 0.5f : (s.MaxValue() - s.MinValue()) * 0.01f);
        EXPECT_NE(s.Value(), before);
        EXPECT_NEAR(k.field(demo.Converter()), s.Value(), 1e-3f);
        EXPECT_TRUE(s.Interactable());
        ExpectOneColour();
    }
}

TEST_F(ColorsDemoTest, ALightnessBeyondTheGamutBlackensTheSwatchesAndShowsTheMarkers) {
    DragTo("L", 0.9f); // the start colour at L* 90 has red above 1
    const Conversion& c = demo.Converter();
    EXPECT_GT(c.rgb.r, 1.0f);
    for (UiImage* swatch : {c.rgbImage, c.labImage, c.lchImage}) {
        EXPECT_TRUE(swatch->FirstChild()->ActiveSelf());
        EXPECT_EQ(swatch->GetColor(), (Color{0, 0, 0, 1}));
    }
    DragTo("L", 0.5f);
    EXPECT_FALSE(c.rgbImage->FirstChild()->ActiveSelf());
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class ColorsDemoLayoutTest : public ColorsDemoTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    ColorsDemoLayoutTest() : ColorsDemoTest(GetParam()) {}
};

// Every slider and swatch lies inside its panel on the screen, none covers another, and the two
// panels lie side by side, so every control can be reached at any window shape.
TEST_P(ColorsDemoLayoutTest, EveryControlIsOnItsPanelAndClearOfTheOthers) {
    const ScreenSize screen = GetParam();
    const ScreenRect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const ScreenRect converter = ScreenRectOf(*demo.Find("converterPanel"), screen);
    const ScreenRect gradients = ScreenRectOf(*demo.Find("gradientsPanel"), screen);
    EXPECT_TRUE(Inside(converter, whole));
    EXPECT_TRUE(Inside(gradients, whole));
    EXPECT_FALSE(Overlap(converter, gradients));
    std::vector<ScreenRect> controls;
    for (const char* name :
         {"R", "G", "B", "L", "A", "B2", "L2", "C", "H", "rgbSwatch", "labSwatch", "lchSwatch"}) {
        controls.push_back(ScreenRectOf(*demo.Find(name), screen));
        EXPECT_TRUE(Inside(controls.back(), converter)) << name;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(Overlap(controls[i], controls[j])) << i << " and " << j;
        }
    }
    for (const UiImage* swatch : demo.Blends().fourthRow) {
        EXPECT_TRUE(Inside(ScreenRectOf(swatch->Object(), screen), gradients));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColorsDemoLayoutTest,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1920, 1080},
                                           ScreenSize{540, 1170}));

} // namespace
} // namespace stardrift
