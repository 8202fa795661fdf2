// The overlay drawn over the scene on both GL flavours (OpenGL ES 3 and desktop GL 3.3 core): an
// opaque image lands on its half of the frame and leaves the other half to the scene, text lights
// pixels, the kept picture gives the frame drawing afresh gives, and the GL state is left as it
// was found. Statistics only.
#include "GlTestSupport.h"

#include "backends/fake/FakeServices.h"
#include "backends/gl/OverlayRenderer.h"
#include "engine/Scene.h"
#include "engine/UiWidgets.h"

namespace stardrift::test {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 240;

// A 100 x 200 canvas: a white image over its left half, a line of text at the bottom right.
struct Tree {
    Tree() : scene(context) {
        canvas.AddComponent<UiElement>(UiVec2{100, 200});
        left.AddComponent<UiElement>(UiVec2{50, 200}, UiVec2{0.0f, 0.5f}, UiVec2{-50, 0});
        left.AddComponent<UiImage>().SetColor({1, 1, 1, 1});
        text.AddComponent<UiElement>(UiVec2{50, 40}, UiVec2{0.0f, 0.0f}, UiVec2{0, -100});
        text.AddComponent<UiText>().SetText("Stars");
    }
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
    SceneObject& canvas = scene.CreateObject("canvas");
    SceneObject& left = canvas.AddChild("left");
    SceneObject& text = canvas.AddChild("text");
};

struct Frames {
    Image scene;   // without the overlay
    Image overlay; // with it, from the kept picture
};

Frames DrawBoth(Log& log) {
    Frames frames;
    auto renderer = Renderer::Create(log);
    auto overlay = OverlayRenderer::Create(log);
    auto target = OffscreenTarget::Create(kWidth, kHeight);
    EXPECT_TRUE(renderer && overlay && target);
    if (!renderer || !overlay || !target) {
        return frames;
    }
    Tree tree;
    RenderView view = PlainView(kWidth, kHeight);
    (*target)->Bind();
    (*renderer)->Draw(view);
    (*overlay)->Draw(view); // no ui: nothing
    (*target)->ReadPixels(frames.scene);
    view.ui = &tree.canvas;
    for (int i = 0; i < 3; ++i) { // drawn, then kept and laid over
        (*renderer)->Draw(view);
        (*overlay)->Draw(view);
    }
    EXPECT_EQ((*overlay)->LastTreePath(), OverlayRenderer::TreePath::Kept);
    (*target)->ReadPixels(frames.overlay);
    return frames;
}

void ExpectOverlaid(const Frames& f) {
    ASSERT_EQ(f.overlay.width, kWidth);
    // The image covers x < 60 of 120 on every row.
    int white = 0, changedRight = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = f.overlay.Pixel(x, y);
            const std::uint8_t* q = f.scene.Pixel(x, y);
            if (x < 58) {
                white += p[0] > 250 && p[1] > 250 && p[2] > 250 ? 1 : 0;
            } else if (x > 62) {
                changedRight +=
                    std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(white, 58 * kHeight * 97 / 100) << "the opaque image covers its half, but for rounded corners";
    EXPECT_GT(changedRight, 20) << "the text lights some pixels of the other half";
    EXPECT_LT(changedRight, kWidth * kHeight / 10) << "and the rest of it is the scene";
}

using OverlayRendererTest = GlTest;

TEST_F(OverlayRendererTest, DrawsTheUiOverTheSceneOnOpenGlEsAndLeavesTheStateAsItFoundIt) {
    ExpectOverlaid(DrawBoth(log_));

    auto overlay = OverlayRenderer::Create(log_);
    ASSERT_TRUE(overlay) << overlay.Error();
    Tree tree;
    RenderView view = PlainView(kWidth, kHeight);
    view.ui = &tree.canvas;
    auto target = OffscreenTarget::Create(kWidth, kHeight);
    ASSERT_TRUE(target) << target.Error();
    (*target)->Bind();
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(3, 4, 50, 60);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    ASSERT_TRUE((*overlay)->Draw(view));
    GLint viewport[4] = {}, src = 0, program = -1;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(OverlayRendererTest, TheKeptPictureLooksAsTheTreeDrawnAfreshAndAChangeIsDrawnAfreshAgain) {
    auto overlay = OverlayRenderer::Create(log_);
    auto renderer = Renderer::Create(log_);
    auto target = OffscreenTarget::Create(kWidth, kHeight);
    ASSERT_TRUE(overlay && renderer && target);
    Tree tree;
    RenderView view = PlainView(kWidth, kHeight);
    view.ui = &tree.canvas;
    (*target)->Bind();
    using Path = OverlayRenderer::TreePath;
    const auto frame = [&](Path expected) {
        (*renderer)->Draw(view);
        (*overlay)->Draw(view);
        EXPECT_EQ((*overlay)->LastTreePath(), expected);
        Image image;
        (*target)->ReadPixels(image);
        return image;
    };
    const Image drawn = frame(Path::Drawn);
    frame(Path::Kept); // the second frame alike makes the picture
    const Image kept = frame(Path::Kept);
    EXPECT_EQ(CountDifferent(drawn, kept, 2), 0) << "laid over, the kept picture gives the same frame";

    tree.left.GetComponent<UiImage>()->SetColor({1, 0, 0, 1});
    const Image red = frame(Path::Drawn);
    EXPECT_GT(CountDifferent(red, kept, 100), kWidth * kHeight / 3) << "a change is drawn at once";
    EXPECT_EQ(CountDifferent(frame(Path::Kept), red, 2), 0);
    tree.left.SetActive(false);
    tree.text.SetActive(false);
    frame(Path::Empty);
}

TEST(OverlayDesktopGlTest, DrawsTheUiOverTheSceneOnDesktopGl) {
    // Runs on its own context; the shared one is made current again by the next fixture.
    auto created = EglContext::Create({.trySurfaceless = true, .preferGles = false});
    if (!created) {
        GTEST_SKIP() << "no EGL context: " << created.Error();
    }
    ASSERT_NE((*created)->Description().find("+gl33"), std::string::npos) << (*created)->Description();
    FakeLog log;
    ExpectOverlaid(DrawBoth(log));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace stardrift::test
