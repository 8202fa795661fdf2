// The overlay's kept picture laid in by the scene renderer (a SceneCover) rather than laid over
// the frame: the frame is the one the tree drawn afresh over the scene gives, with stars under a
// translucent panel and stars bright enough to clip, on every scale path; the background under
// the picture is made again when the background or the tree changes and never for a frame that
// changes neither. Statistics only.
#include "GlTestSupport.h"

#include "backends/fake/FakeServices.h"
#include "backends/gl/OverlayRenderer.h"
#include "engine/Scene.h"
#include "engine/UiWidgets.h"
#include "tests/support/ImageLikeness.h"

namespace stardrift::test {
namespace {

using stardrift::testing::Likeness;
using Path = OverlayRenderer::TreePath;

constexpr int kWidth = 180;
constexpr int kHeight = 390;

// A 100 x 200 canvas: a dark translucent panel over most of it, as the settings panel is, with an
// opaque white swatch and a line of text on it; or (Small) a small button alone, as the settings
// button is.
struct PanelTree {
    PanelTree() : scene(context) {
        button.AddComponent<UiElement>(UiVec2{12, 12}, UiVec2{0.5f, 0.5f}, UiVec2{30, 80});
        button.AddComponent<UiImage>().SetColor({0.2f, 0.3f, 0.5f, 0.8f});
        button.SetActive(false);
        canvas.AddComponent<UiElement>(UiVec2{100, 200});
        panel.AddComponent<UiElement>(UiVec2{90, 170});
        panel.AddComponent<UiImage>().SetColor({0.08f, 0.09f, 0.13f, 0.85f});
        swatch.AddComponent<UiElement>(UiVec2{20, 20}, UiVec2{0.5f, 0.5f}, UiVec2{25, 50});
        swatch.AddComponent<UiImage>().SetColor({1, 1, 1, 1});
        text.AddComponent<UiElement>(UiVec2{60, 20}, UiVec2{0.5f, 0.5f}, UiVec2{-10, -40});
        text.AddComponent<UiText>().SetText("Settings");
    }
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    SceneObject& canvas = scene.CreateObject("canvas");
    SceneObject& button = canvas.AddChild("button");
    SceneObject& panel = canvas.AddChild("panel");
    SceneObject& swatch = panel.AddChild("swatch");
    SceneObject& text = panel.AddChild("text");
};

// Many stars over the view (or none), and three apart from each other bright enough to clip on
// the background.
struct Sky {
    explicit Sky(int many = 600) {
        FillField(field, many, 11);
        for (float x : {-2.0f, 0.0f, 1.5f}) {
            field.stars.push_back({{x, 0.5f, 10.0f}, {1, 1, 1, 1}, 9.0f, 0.0f});
        }
        field.MarkChanged();
    }
    StarField field;
    StarDraw draw{&field, {}};
};

class SceneCoverTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto target = OffscreenTarget::Create(kWidth, kHeight);
        ASSERT_TRUE(target) << target.Error();
        target_ = std::move(*target);
        view_ = PlainView(kWidth, kHeight);
        view_.stars = {&sky_.draw, 1};
        view_.ui = &tree_.canvas;
        view_.renderScale = 0.3f; // interface mode
    }

    // One frame as the frame pass draws it: the overlay prepared, the scene with the overlay's
    // cover, then the rest of the overlay.
    Image Passed(Renderer& scene, OverlayRenderer& overlay) {
        target_->Bind();
        EXPECT_TRUE(overlay.Prepare(view_));
        EXPECT_TRUE(scene.Draw(view_, overlay.Cover()));
        overlay.Finish(scene.CoverDrawn());
        return Read();
    }
    // The same frame with the tree drawn afresh over the scene: a new overlay's first frame.
    Image Afresh(Renderer& scene) {
        auto overlay = OverlayRenderer::Create(log_);
        EXPECT_TRUE(overlay) << overlay.Error();
        if (!overlay) {
            return {};
        }
        target_->Bind();
        EXPECT_TRUE(scene.Draw(view_));
        EXPECT_TRUE((*overlay)->Draw(view_));
        EXPECT_EQ((*overlay)->LastTreePath(), Path::Drawn);
        return Read();
    }
    Image Read() {
        Image image;
        target_->ReadPixels(image);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return image;
    }

    PanelTree tree_;
    float swatchRed_ = 0.0f;
    Sky sky_;
    RenderView view_;
    std::unique_ptr<OffscreenTarget> target_;
};

// Rounding differs by a step here and there (the covered background is stored in 8 bits before
// the stars are added); anything a region shows differently is a fault.
constexpr double kMeanTolerance = 0.3;
constexpr double kBlockTolerance = 1.5;

TEST_F(SceneCoverTest, TheFrameWithThePictureLaidInIsTheTreeDrawnAfreshOverTheScene) {
    struct Case {
        const char* name;
        ScalePath path;
        float renderScale;
        bool small;  // the small button alone
        bool laidIn; // by the scene renderer; otherwise the overlay lays its picture over
    } cases[] = {
        {"interface mode on the full-size path", ScalePath::FullSize, 0.3f, false, true},
        {"at 100 %, whatever the path", ScalePath::Offscreen, 1.0f, false, true},
        {"interface mode on the offscreen path", ScalePath::Offscreen, 0.3f, false, false},
        {"a small picture, cheaper laid over", ScalePath::FullSize, 0.3f, true, false},
    };
    for (const Case& c : cases) {
        tree_.panel.SetActive(!c.small);
        tree_.button.SetActive(c.small);
        auto scene = Renderer::Create(log_, {c.path});
        auto overlay = OverlayRenderer::Create(log_);
        ASSERT_TRUE(scene && overlay) << c.name;
        view_.renderScale = c.renderScale;
        Image passed;
        for (int i = 0; i < 3; ++i) { // drawn, then kept, then kept again
            passed = Passed(**scene, **overlay);
        }
        EXPECT_EQ((*scene)->CoverDrawn(), c.laidIn) << c.name;
        EXPECT_EQ((*overlay)->LastTreePath(), c.laidIn ? Path::Covered : Path::Kept) << c.name;
        const Image afresh = Afresh(**scene);
        const auto likeness = Likeness(passed, afresh);
        for (double mean : likeness.meanDifference) {
            EXPECT_LT(mean, kMeanTolerance) << c.name << ": " << likeness;
        }
        EXPECT_LT(likeness.worstBlock, kBlockTolerance) << c.name << ": " << likeness;
        // The comparison sees the stars: under the panel they show, dimmed.
        view_.ui = nullptr;
        const Image bare = Render(**scene, view_);
        view_.ui = &tree_.canvas;
        if (!c.small) {
            EXPECT_GT(CountBrighter(bare, afresh, 60), 200) << c.name << ": the panel dims the stars";
        }
    }
}

// Drawn under the panel, a star is clipped where background and star pass white, before the
// panel dims it; laid in, it must be clipped alike, or it shows through brighter than it did.
TEST_F(SceneCoverTest, AStarThatClipsShowsThroughThePanelAsBrightAsDrawnUnderIt) {
    Sky bright(0);
    view_.stars = {&bright.draw, 1};
    auto overlay = OverlayRenderer::Create(log_);
    ASSERT_TRUE(overlay) << overlay.Error();
    Image passed;
    for (int i = 0; i < 3; ++i) {
        passed = Passed(*renderer_, **overlay);
    }
    ASSERT_EQ((*overlay)->LastTreePath(), Path::Covered);
    const auto likeness = Likeness(passed, Afresh(*renderer_));
    EXPECT_LE(likeness.worstPixel, 3) << likeness;
}

TEST_F(SceneCoverTest, TheBackgroundUnderThePictureIsMadeAgainOnlyWhenTheBackgroundOrTheTreeChanges) {
    auto overlay = OverlayRenderer::Create(log_);
    ASSERT_TRUE(overlay) << overlay.Error();
    Renderer& scene = *renderer_;
    enum class Change { None, BackgroundColour, Tree };
    struct Step {
        const char* name;
        Change change;
        Path path;            // how the frame shows the tree
        std::uint64_t builds; // the covered background made so far
    } steps[] = {
        {"the first frame draws the tree", Change::None, Path::Drawn, 0},
        {"the second alike keeps it and lays it in", Change::None, Path::Covered, 1},
        {"an unchanged frame", Change::None, Path::Covered, 1},
        {"another unchanged frame", Change::None, Path::Covered, 1},
        {"a new background colour", Change::BackgroundColour, Path::Covered, 2},
        {"then unchanged", Change::None, Path::Covered, 2},
        {"the tree changes: drawn afresh", Change::Tree, Path::Drawn, 2},
        {"it changes again, as under a dragged knob", Change::Tree, Path::Drawn, 2},
        {"and again", Change::Tree, Path::Drawn, 2},
        {"the changed tree stays: kept anew", Change::None, Path::Covered, 3},
        {"then unchanged again", Change::None, Path::Covered, 3},
    };
    for (const Step& s : steps) {
        if (s.change == Change::BackgroundColour) {
            view_.background.base = {0.3f, 0.1f, 0.2f, 1.0f};
            ++view_.background.revision;
        } else if (s.change == Change::Tree) {
            swatchRed_ = swatchRed_ < 0.5f ? 1.0f : 0.25f;
            tree_.swatch.GetComponent<UiImage>()->SetColor({swatchRed_, 0, 0, 1});
        }
        const Image passed = Passed(scene, **overlay);
        EXPECT_EQ((*overlay)->LastTreePath(), s.path) << s.name;
        EXPECT_EQ(scene.CoveredBuilds(), s.builds) << s.name;
        if (s.change != Change::None) {
            const auto likeness = Likeness(passed, Afresh(scene));
            EXPECT_LT(likeness.worstBlock, kBlockTolerance) << s.name << ": " << likeness;
        }
    }
}

} // namespace
} // namespace stardrift::test
