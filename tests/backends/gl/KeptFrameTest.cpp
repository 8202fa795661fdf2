// A target that keeps its pixels: the renderer puts the background back under the last frame's
// stars alone, and the picture must be the very one a full copy gives, frame after frame, through
// every change that makes the last frame's stars unknown or wrong to wipe.
#include "backends/gl/KeptFrame.h"
#include "GlTestSupport.h"
#include "engine/SkyMesh.h"

#include <cmath>

namespace stardrift::test {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 585;

class KeptFrameTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto copying = Renderer::Create(log_);
        ASSERT_TRUE(copying) << copying.Error();
        copying_ = std::move(*copying);
        auto kept = OffscreenTarget::Create(kWidth, kHeight);
        auto fresh = OffscreenTarget::Create(kWidth, kHeight);
        ASSERT_TRUE(kept && fresh);
        kept_ = std::move(*kept);
        fresh_ = std::move(*fresh);
    }

    // The frame drawn by the renderer under test into its kept target, and by a second renderer
    // that copies the whole background every time into a target of its own: they must agree.
    void ExpectSameFrame(const RenderView& view, const char* step) {
        kept_->Bind();
        ASSERT_TRUE(renderer_->Draw(view, nullptr, true)) << step;
        fresh_->Bind();
        ASSERT_TRUE(copying_->Draw(view, nullptr, false)) << step;
        Image a, b;
        kept_->ReadPixels(a);
        fresh_->ReadPixels(b);
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        EXPECT_EQ(CountDifferent(a, b, 0), 0) << step << ": the wiped frame differs from a full copy";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << step;
    }

    std::unique_ptr<Renderer> copying_;
    std::unique_ptr<OffscreenTarget> kept_, fresh_;
};

TEST_F(KeptFrameTest, WipedFramesEqualFullCopiesThroughMovesTwinklesAndChanges) {
    StarField a, b;
    FillField(a, 200, 11);
    FillField(b, 120, 12);
    a.twinkleSpeed = 2.0f;
    a.twinkleAmount = 0.8f;
    StarDraw draws[2] = {{&a, {}}, {&b, {}}};
    RenderView view = PlainView(kWidth, kHeight);
    view.stars = {draws, 2};

    struct Step {
        const char* name;
        void (*change)(RenderView&, StarDraw*);
        bool wipes; // this frame may wipe the one before
    } steps[] = {
        {"first frame", [](RenderView&, StarDraw*) {}, false},
        {"the camera turns",
         [](RenderView& v, StarDraw*) {
             v.camera.pose.rotation = Quat::AngleAxis(3.0f, {0, 1, 0});
         },
         true},
        {"the camera moves",
         [](RenderView& v, StarDraw*) {
             v.camera.pose.position = {0.4f, -0.3f, 1.0f};
         },
         true},
        {"time passes (twinkle)", [](RenderView& v, StarDraw*) { v.time = 1.7; }, true},
        {"the zoom narrows the view", [](RenderView& v, StarDraw*) { v.camera.fieldOfView = 20.0f; }, true},
        {"a field turns",
         [](RenderView&, StarDraw* d) {
             d[1].pose.rotation = Quat::AngleAxis(17.0f, {0, 0, 1});
         },
         true},
        {"a field leaves",
         [](RenderView& v, StarDraw* d) {
             v.stars = {d, 1};
         },
         true},
        {"it comes back",
         [](RenderView& v, StarDraw* d) {
             v.stars = {d, 2};
         },
         true},
        {"the colours change",
         [](RenderView& v, StarDraw*) {
             v.background.base = {0.3f, 0.1f, 0.1f, 1.0f};
             v.background.revision = 5;
         },
         false},
        {"after the colours", [](RenderView& v, StarDraw*) { v.time = 2.4; }, true},
    };
    for (const Step& step : steps) {
        step.change(view, draws);
        const std::uint64_t before = renderer_->WipedFrames();
        ExpectSameFrame(view, step.name);
        EXPECT_EQ(renderer_->WipedFrames() - before, step.wipes ? 1u : 0u) << step.name;
    }

    // New stars in a field: the old ones are wiped from the GPU copy before it takes the new.
    FillField(b, 120, 13);
    std::uint64_t before = renderer_->WipedFrames();
    ExpectSameFrame(view, "a field's stars changed");
    EXPECT_EQ(renderer_->WipedFrames(), before + 1);
    ExpectSameFrame(view, "the frame after the new stars");

    // A sky mesh's lines and glow are not under any star's square: the frame after one copies.
    SkyMesh mesh;
    mesh.lineVertices = {{{-2.0f, -3.0f, 20.0f}, {0.3f, 0.3f, 0.4f, 1.0f}},
                         {{2.0f, 3.0f, 20.0f}, {0.3f, 0.3f, 0.4f, 1.0f}}};
    mesh.MarkChanged();
    const SkyMeshDraw meshDraw{&mesh, {}};
    view.skyMeshes = {&meshDraw, 1};
    ExpectSameFrame(view, "a sky mesh shows");
    view.skyMeshes = {};
    before = renderer_->WipedFrames();
    ExpectSameFrame(view, "the mesh is gone again");
    EXPECT_EQ(renderer_->WipedFrames(), before) << "the mesh's line was left on the frame";

    // Something drawn over the frame: the next one copies, then wiping goes on.
    renderer_->TargetDrawnOver();
    before = renderer_->WipedFrames();
    ExpectSameFrame(view, "after the overlay drew");
    EXPECT_EQ(renderer_->WipedFrames(), before);
    view.time = 3.1;
    ExpectSameFrame(view, "the frame after");
    EXPECT_EQ(renderer_->WipedFrames(), before + 1);
}

TEST_F(KeptFrameTest, TheSkysGlowKeptInItsCacheIsWipedFromItAndItsLinesAreNot) {
    StarField field;
    FillField(field, 150, 41);
    field.twinkleSpeed = 2.0f;
    field.twinkleAmount = 0.8f;
    StarDraw stars{&field, {}};
    // A faint band of glow across the view, at infinity, as the real sky's Milky Way is.
    SkyMesh glow;
    glow.atInfinity = true;
    const Color light{0.05f, 0.05f, 0.08f, 1.0f};
    glow.vertices = {{{-0.6f, -0.2f, 1.0f}, light},
                     {{0.6f, -0.2f, 1.0f}, light},
                     {{0.6f, 0.3f, 1.0f}, light},
                     {{-0.6f, 0.3f, 1.0f}, light}};
    glow.indices = {0, 1, 2, 0, 2, 3};
    glow.MarkChanged();
    const SkyMeshDraw meshDraw{&glow, {}};
    RenderView view = PlainView(kWidth, kHeight);
    view.stars = {&stars, 1};
    view.skyMeshes = {&meshDraw, 1};

    ExpectSameFrame(view, "the glow's first frame");
    std::uint64_t before = renderer_->WipedFrames();
    view.time = 0.8;
    ExpectSameFrame(view, "the stars twinkle over the kept glow");
    EXPECT_EQ(renderer_->WipedFrames(), before + 1) << "the glow's frame was not wiped";
    // A turn past what the cache keeps redraws the glow: the frame copies the new picture.
    view.camera.pose.rotation = Quat::AngleAxis(5.0f, {0, 1, 0});
    before = renderer_->WipedFrames();
    ExpectSameFrame(view, "the view turned, the glow drawn again");
    EXPECT_EQ(renderer_->WipedFrames(), before);
    view.time = 1.6;
    ExpectSameFrame(view, "and kept again");
    EXPECT_EQ(renderer_->WipedFrames(), before + 1);

    // Lines are drawn over the frame each time, so a frame with them is never wiped after.
    glow.lineVertices = {{{-0.5f, 0.0f, 1.0f}, light}, {{0.5f, 0.1f, 1.0f}, light}};
    glow.MarkChanged();
    ExpectSameFrame(view, "lines appear");
    before = renderer_->WipedFrames();
    view.time = 2.4;
    ExpectSameFrame(view, "the frame after the lines");
    EXPECT_EQ(renderer_->WipedFrames(), before);
}

TEST_F(KeptFrameTest, ATargetNotSaidToKeepItsPixelsIsAlwaysCopied) {
    StarField field;
    FillField(field, 300, 21);
    StarDraw draw{&field, {}};
    RenderView view = PlainView(kWidth, kHeight);
    view.stars = {&draw, 1};
    kept_->Bind();
    for (int i = 0; i < 3; ++i) {
        view.time = i;
        ASSERT_TRUE(renderer_->Draw(view));
    }
    EXPECT_EQ(renderer_->WipedFrames(), 0u);
    // Kept, then one frame not: the frame after must not trust the one before it.
    ASSERT_TRUE(renderer_->Draw(view, nullptr, true));
    ASSERT_TRUE(renderer_->Draw(view, nullptr, false));
    ASSERT_TRUE(renderer_->Draw(view, nullptr, true));
    EXPECT_EQ(renderer_->WipedFrames(), 0u);
}

TEST_F(KeptFrameTest, AnotherTargetOrSizeIsCopiedWhole) {
    StarField field;
    FillField(field, 300, 31);
    StarDraw draw{&field, {}};
    RenderView view = PlainView(kWidth, kHeight);
    view.stars = {&draw, 1};
    ExpectSameFrame(view, "first");
    fresh_->Bind();
    ASSERT_TRUE(renderer_->Draw(view, nullptr, true)); // the same renderer, another target
    EXPECT_EQ(renderer_->WipedFrames(), 0u);
    ExpectSameFrame(view, "back on its own target, whose last frame it no longer knows");
    EXPECT_EQ(renderer_->WipedFrames(), 0u);
}

TEST(WipeCheaperThanCopyTest, FewSmallStarsAreWipedAndManyOrLargeOnesCopied) {
    struct Case {
        const char* what;
        std::size_t stars;
        double squaresArea; // pixels
        int width, height;
        bool wipe;
    } cases[] = {
        {"the default set on a phone (12 % of it in squares)", 2000, 300000, 1080, 2340, true},
        {"the default set on a monitor", 1500, 65000, 1920, 1080, true},
        {"a deep field's many small stars", 19000, 400000, 1920, 1080, false},
        {"few stars, large squares (a third of the frame)", 1000, 840000, 1080, 2340, false},
        {"the default set in a small window", 2000, 60000, 640, 480, false},
        {"nothing drawn", 0, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WipeCheaperThanCopy(c.stars, c.squaresArea, c.width, c.height), c.wipe) << c.what;
    }
}

} // namespace
} // namespace stardrift::test
