// The converter panel: slider round trips between the three spaces without feedback, the
// readouts' rounding, the gamut test without tolerance and what the swatches and markers show.
#include "color/panels/Conversion.h"
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace stardrift {
namespace {

// The panel with its nine sliders wired as a layout would (each handler gets its own slider),
// three readouts per space and three swatches with a marker each.
class ConversionTest : public ::testing::Test {
protected:
    // The panel pointer must be set before the first Slider call, because Slider copies it into
    // the handler it binds; a later assignment would leave the handlers with null.
    ConversionTest() : scene(context) {
        SceneObject& root = scene.CreateObject("conversion");
        panel = &root.AddComponent<Conversion>();
        panel->R = Slider(root, "R", 0, 255, &Conversion::OnRChange);
        panel->G = Slider(root, "G", 0, 255, &Conversion::OnGChange);
        panel->B = Slider(root, "B", 0, 255, &Conversion::OnBChange);
        panel->L = Slider(root, "L", 0, 100, &Conversion::OnLChange);
        panel->A = Slider(root, "A", -128, 128, &Conversion::OnAChange);
        panel->B2 = Slider(root, "B2", -128, 128, &Conversion::OnB2Change);
        panel->L2 = Slider(root, "L2", 0, 100, &Conversion::OnL2Change);
        panel->C = Slider(root, "C", 0, 150, &Conversion::OnCChange);
        panel->H = Slider(root, "H", 0, 360, &Conversion::OnHChange);
        for (UiText** t : {&panel->rText, &panel->gText, &panel->bText, &panel->lText, &panel->aText,
                           &panel->b2Text, &panel->l2Text, &panel->cText, &panel->hText}) {
            *t = &root.AddChild("text").AddComponent<UiText>();
        }
        // The marker has to be the first child of its swatch, since Markers() finds it through
        // FirstChild().
        for (UiImage** image : {&panel->rgbImage, &panel->labImage, &panel->lchImage}) {
            SceneObject& o = root.AddChild("swatch");
            *image = &o.AddComponent<UiImage>();
            o.AddChild("marker");
        }
    }

    // Adds a child with a slider and routes its value changes to the given panel handler. The
    // handler receives the slider itself, not the new value, so it has to read the value from
    // there.
    UiSlider* Slider(SceneObject& root, const char* name, float min, float max,
                     void (Conversion::*handler)(UiSlider*)) {
        auto* s = &root.AddChild(name).AddComponent<UiSlider>();
        // The range is set before the handler is bound, so nothing this does to the value can
        // reach the panel or the run count.
        s->SetRange(min, max);
        // Not [this]: GCC 12's vptr sanitizer misreads a captured pointer to a polymorphic fixture.
        bindings.push_back(s->OnValueChanged().Bind([p = panel, runs = &handlerRuns, s, handler](float) {
            // Counted before the handler runs, so calls that the panel then ignores are included.
            ++*runs;
            (p->*handler)(s);
        }));
        return s;
    }

    // The order here is the order of the expected list in the test: R, G, B, then L, A, B2, then
    // L2, C, H.
    std::vector<std::string> Readouts() const {
        std::vector<std::string> out;
        for (UiText* t : {panel->rText, panel->gText, panel->bText, panel->lText, panel->aText, panel->b2Text,
                          panel->l2Text, panel->cText, panel->hText}) {
            out.push_back(t->Text());
        }
        return out;
    }
    // One flag per swatch in the order rgb, lab, lch; true means the marker is active, which the
    // tests expect for a colour outside the gamut.
    std::vector<bool> Markers() const {
        std::vector<bool> out;
        for (UiImage* image : {panel->rgbImage, panel->labImage, panel->lchImage}) {
            out.push_back(image->FirstChild()->ActiveSelf());
        }
        return out;
    }
    // The tolerance covers the colour channels only; alpha has to match exactly.
    static void ExpectColor(const Color& got, const Color& want, float tol) {
        EXPECT_NEAR(got.r, want.r, tol);
        EXPECT_NEAR(got.g, want.g, tol);
        EXPECT_NEAR(got.b, want.b, tol);
        EXPECT_EQ(got.a, want.a);
    }

    // Declaration order matters: the context is built from the fakes and the scene from the
    // context, and destruction runs the other way, so the connections go before the scene.
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    Conversion* panel = nullptr;
    std::vector<Connection> bindings;
    int handlerRuns = 0;
};

TEST_F(ConversionTest, MovingRedRepositionsTheOtherSpacesWithoutFeedback) {
    // Written straight to the field, so no handler runs and the count still starts at zero.
    panel->rgb = {0, 0, 0, 0.5f};
    panel->R->SetValue(255);
    EXPECT_EQ(handlerRuns, 1 + 6);                 // the user's move, then six repositioned sliders ignored
    EXPECT_EQ(panel->rgb, (Color{1, 0, 0, 0.5f})); // untouched by the repositioning; alpha kept

    // Tolerance 0.01: the figures are given to two decimals.
    EXPECT_NEAR(panel->L->Value(), 53.23f, 0.01f);
    EXPECT_NEAR(panel->A->Value(), 80.11f, 0.01f);
    EXPECT_NEAR(panel->B2->Value(), 67.22f, 0.01f);
    EXPECT_NEAR(panel->L2->Value(), 53.23f, 0.01f);
    EXPECT_NEAR(panel->C->Value(), 104.58f, 0.01f);
    EXPECT_NEAR(panel->H->Value(), 40.00f, 0.01f);
    // A slider left non-interactable by the repositioning would have its next move ignored, so all
    // six must accept input again.
    for (UiSlider* s : {panel->L, panel->A, panel->B2, panel->L2, panel->C, panel->H}) {
        EXPECT_TRUE(s->Interactable());
    }

    // Readouts, swatches and markers are checked only after a step, while the slider values above
    // are already in place when SetValue returns.
    scene.Step(0.016f);
    EXPECT_EQ(Readouts(), (std::vector<std::string>{" R: 255", " G: 0", " B: 0", " L: 53", " A: 80", " B: 67",
                                                    " L: 53", " C: 105", " H: 40"}));
    EXPECT_EQ(Markers(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(panel->rgbImage->GetColor(), (Color{1, 0, 0, 0.5f})); // its alpha included
    EXPECT_EQ(panel->labImage->GetColor(), ColorPlus::ToRgb(panel->lab));
    EXPECT_EQ(panel->lchImage->GetColor(), ColorPlus::ToRgb(panel->lch));
}

TEST_F(ConversionTest, LightnessBeyondTheGamutTurnsTheSwatchesBlackAndBackAgain) {
    panel->rgb = {0.6f, 0.4f, 0.2f, 0.7f};
    // Assigning rgb does not update lab, so it is filled by hand: the lightness move below takes a
    // and b from it.
    panel->lab = ColorPlus::ToLab(panel->rgb);
    EXPECT_NEAR(panel->lab.l, 47.64f, 0.01f);

    panel->L->SetValue(90);
    // Tolerance 1e-4: the figures are given to four decimals.
    ExpectColor(panel->rgb, {1.0873f, 0.8395f, 0.6173f, 1}, 1e-4f);
    // 1.0873 * 255 is about 277, past the slider's range, so it stops at 255.
    EXPECT_EQ(panel->R->Value(), 255.0f); // the slider shows what it can ...
    EXPECT_GT(panel->rgb.r, 1.0f);        // ... the field keeps the computed value
    scene.Step(0.016f);
    EXPECT_EQ(Markers(), (std::vector<bool>{true, true, true}));
    for (UiImage* image : {panel->rgbImage, panel->labImage, panel->lchImage}) {
        EXPECT_EQ(image->GetColor(), (Color{0, 0, 0, 1}));
    }

    // Coming back works because a and b survived the excursion; a colour rebuilt from the clamped
    // red slider or the black swatch would differ.
    panel->L->SetValue(80);
    ExpectColor(panel->rgb, {0.9689f, 0.7307f, 0.5136f, 1}, 1e-4f);
    scene.Step(0.016f);
    EXPECT_EQ(Markers(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(panel->rgbImage->GetColor(), panel->rgb);
}

TEST_F(ConversionTest, TheGamutTestHasNoTolerance) {
    panel->lab = {50, 0, 0};
    panel->L->SetValue(100); // white, a hair outside in single precision
    // Checks the premise first: at least one channel must really lie outside 0..1, or the marker
    // check below would prove nothing.
    EXPECT_FALSE(panel->rgb.r >= 0 && panel->rgb.r <= 1 && panel->rgb.g >= 0 && panel->rgb.g <= 1 &&
                 panel->rgb.b >= 0 && panel->rgb.b <= 1);
    scene.Step(0.016f);
    EXPECT_EQ(Markers(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(panel->lchImage->GetColor(), (Color{0, 0, 0, 1}));
}

TEST_F(ConversionTest, AHueMoveComesBackThroughTheOtherSpacesWithAlphaOne) {
    panel->lch = {60, 20, 0};
    panel->rgb.a = 0.2f;
    panel->H->SetValue(200);
    EXPECT_EQ(panel->rgb.a, 1.0f);
    const Lch back = ColorPlus::ToLch(panel->rgb);
    // Tolerance 0.05: an sRGB round trip in single precision.
    EXPECT_NEAR(back.l, 60, 0.05f);
    EXPECT_NEAR(back.c, 20, 0.05f);
    EXPECT_NEAR(back.h, 200, 0.05f);
    // Exact equality, because lab is expected straight from lch; a detour through rgb would add
    // rounding.
    EXPECT_EQ(panel->lab, ColorPlus::ToLab(panel->lch));
    // Holds only while red is within 0..1, as the slider would otherwise stop at its limit.
    EXPECT_NEAR(panel->R->Value(), panel->rgb.r * 255, 1e-3f);
}

TEST_F(ConversionTest, ASliderThatIsNotInteractableIsIgnored) {
    panel->rgb = {0.1f, 0.2f, 0.3f, 1};
    panel->G->SetInteractable(false);
    panel->G->SetValue(200);
    // A null slider must be tolerated as well and change nothing.
    panel->OnGChange(nullptr);
    EXPECT_EQ(panel->rgb, (Color{0.1f, 0.2f, 0.3f, 1}));
    // The colour set above has a lightness of about 20, so a slider still at 0 shows that no
    // repositioning took place.
    EXPECT_EQ(panel->L->Value(), 0.0f);
}

TEST(ConversionReadout, RoundsHalfToEvenAndWritesPlainDecimals) {
    struct Case {
        float v;
        const char* text;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. -0.4 must not come out as
    // "-0", and 1e10, which a float holds exactly, is too large for a 32-bit integer and must
    // appear without an exponent.
    for (const Case& c : {Case{2.5f, " X: 2"}, Case{3.5f, " X: 4"}, Case{-2.5f, " X: -2"},
                          Case{-0.4f, " X: 0"}, Case{104.58f, " X: 105"}, Case{1e10f, " X: 10000000000"},
                          Case{std::numeric_limits<float>::quiet_NaN(), " X: NaN"},
                          Case{-std::numeric_limits<float>::infinity(), " X: -Infinity"}}) {
        EXPECT_EQ(Conversion::Readout(" X: ", c.v), c.text) << c.v;
    }
}

} // namespace
} // namespace stardrift
