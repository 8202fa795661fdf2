// Fields and sky meshes at infinity: the camera's travel never shifts them while its turn does,
// where the same stars drawn as near ones do move; a sky mesh adds its triangles' and lines' light
// under the same rule, and is uploaded once and kept while it is drawn. The glow of a mesh at
// infinity is kept with the background and drawn again only when the view turned further than
// SkyGlowCache::kMaxDrift or the background changed, while the lines follow every frame; a kept
// glow differs from one drawn afresh by at most a step or two.
#include "backends/gl/SkyGlowCache.h"
#include "backends/gl/SkyMeshPass.h"
#include "tests/backends/gl/GlTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace stardrift::test {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 585;
// A step of rounding between two frames of the same picture; a moved star changes by far more.
constexpr int kSame = 2;

class SkyAtInfinityTest : public GlTest {};

struct Move {
    const char* what;
    Vec3 position;
    float turnDeg; // about the camera's up
    bool shiftsInfinity;
};
constexpr Move kMoves[] = {
    {"travel along the view", {0, 0, 4}, 0, false},
    {"travel sideways and up", {3, -2, 1}, 0, false},
    {"a turn of two degrees", {0, 0, 0}, 2, true},
    {"travel and a turn", {1, 1, 1}, 2, true},
};

RenderView Moved(RenderView view, const Move& m) {
    view.camera.pose.position = m.position;
    view.camera.pose.rotation = Quat::AngleAxis(m.turnDeg, {0, 1, 0});
    return view;
}

TEST_F(SkyAtInfinityTest, StarsAtInfinityTurnWithTheCameraButNeverMoveWithIt) {
    StarField far, near;
    FillField(far, 400, 7);
    FillField(near, 400, 7);
    far.atInfinity = true;
    for (StarField* field : {&far, &near}) {
        const StarDraw draws[] = {{field, {}}};
        RenderView view = PlainView(kWidth, kHeight);
        view.stars = draws;
        const Image still = Render(view);
        for (const Move& m : kMoves) {
            const int changed = CountDifferent(still, Render(Moved(view, m)), kSame);
            if (field == &far) {
                EXPECT_EQ(changed > 0, m.shiftsInfinity) << m.what << ": " << changed << " pixels changed";
            } else {
                EXPECT_GT(changed, 500) << m.what << ": near stars move with any change";
            }
        }
    }
}

// A triangle filling the middle of the view and a line across it, at distance 1.
void FillMiddle(SkyMesh& mesh, bool atInfinity) {
    mesh.atInfinity = atInfinity;
    const Color glow{0.10f, 0.12f, 0.16f, 1.0f};
    mesh.vertices = {{{-0.2f, -0.3f, 1.0f}, glow}, {{0.2f, -0.3f, 1.0f}, glow}, {{0.0f, 0.3f, 1.0f}, glow}};
    mesh.indices = {0, 1, 2};
    const Color line{0.3f, 0.3f, 0.4f, 1.0f};
    mesh.lineVertices = {{{-0.5f, 0.45f, 1.0f}, line}, {{0.5f, 0.45f, 1.0f}, line}};
}

TEST_F(SkyAtInfinityTest, ASkyMeshAddsItsLightAndStaysPutAtInfinity) {
    const RenderView plainView = PlainView(kWidth, kHeight);
    const Image plain = Render(plainView);
    for (const bool atInfinity : {true, false}) {
        const char* where = atInfinity ? "at infinity" : "near";
        SkyMesh triangle, line;
        FillMiddle(triangle, atInfinity);
        FillMiddle(line, atInfinity);
        triangle.lineVertices.clear();
        line.indices.clear();
        RenderView view = plainView;
        const SkyMeshDraw triangleDraw[] = {{&triangle, {}}};
        view.skyMeshes = triangleDraw;
        const Image drawn = Render(view);
        // The triangle covers about a tenth of the frame.
        EXPECT_GT(CountBrighter(drawn, plain, 20), kWidth * kHeight / 20)
            << where << ": the triangle's light";
        const int changed = CountDifferent(drawn, Render(Moved(view, kMoves[1])), kSame);
        EXPECT_EQ(changed > 0, !atInfinity) << where << ": " << changed << " pixels changed with the travel";

        // The line runs across the whole width, one pixel thick.
        const SkyMeshDraw lineDraw[] = {{&line, {}}};
        view.skyMeshes = lineDraw;
        const int lit = CountBrighter(Render(view), plain, 60);
        EXPECT_GT(lit, kWidth * 3 / 4) << where << ": the line";
        EXPECT_LT(lit, kWidth * 3) << where << ": thin";
    }
}

TEST_F(SkyAtInfinityTest, AMeshIsUploadedOnceAndItsChangesReachTheFrame) {
    SkyMesh mesh;
    FillMiddle(mesh, true);
    const SkyMeshDraw draws[] = {{&mesh, {}}};
    RenderView view = PlainView(kWidth, kHeight);
    view.skyMeshes = draws;
    const Image first = Render(view);
    const Image second = Render(view);
    EXPECT_EQ(renderer_->CachedSkyMeshCount(), 1u);
    EXPECT_EQ(CountDifferent(first, second, kSame), 0);
    for (SkyVertex& v : mesh.vertices) {
        v.color = {0.5f, 0.1f, 0.1f, 1.0f};
    }
    mesh.MarkChanged();
    const Image changed = Render(view);
    EXPECT_EQ(renderer_->CachedSkyMeshCount(), 1u) << "the same copy, uploaded again";
    EXPECT_GT(MeanColor(changed).r, MeanColor(first).r + 5.0) << "the new colours are drawn";
}

// A soft disc in the middle of the view: bright at its centre, dark at its rim, as the glow is.
void FillSoftDisc(SkyMesh& mesh) {
    mesh.atInfinity = true;
    mesh.vertices = {{{0.0f, 0.0f, 1.0f}, {0.20f, 0.22f, 0.28f, 1.0f}}};
    constexpr int kRim = 24;
    for (int k = 0; k < kRim; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kRim;
        mesh.vertices.push_back({{0.25f * std::cos(a), 0.45f * std::sin(a), 1.0f}, {0, 0, 0, 1}});
        mesh.indices.insert(mesh.indices.end(), {0u, 1u + static_cast<std::uint32_t>(k),
                                                 1u + static_cast<std::uint32_t>((k + 1) % kRim)});
    }
    const Color line{0.3f, 0.3f, 0.4f, 1.0f};
    mesh.lineVertices = {{{-0.5f, 0.5f, 1.0f}, line}, {{0.5f, 0.5f, 1.0f}, line}};
}

RenderView Turned(RenderView view, float degrees) {
    view.camera.pose.rotation = Quat::AngleAxis(degrees, {1, 0, 0});
    return view;
}

TEST_F(SkyAtInfinityTest, TheGlowIsDrawnAgainOnlyWhenTheViewTurnedFarEnough) {
    SkyMesh mesh;
    FillSoftDisc(mesh);
    const SkyMeshDraw draws[] = {{&mesh, {}}};
    RenderView view = PlainView(kWidth, kHeight);
    view.skyMeshes = draws;
    const Image first = Render(view);
    ASSERT_EQ(renderer_->GlowRedraws(), 1u);
    // Under the drift (about 0.6°): the kept glow, and the lines drawn where they now are.
    const Image small = Render(Turned(view, 0.15f));
    EXPECT_EQ(renderer_->GlowRedraws(), 1u) << "a turn of 0.15° keeps the glow";
    EXPECT_GT(CountDifferent(first, small, kSame), 0) << "the lines follow every frame";
    // The kept glow (and this frame's lines) against the frame drawn afresh, by a renderer of its own.
    auto fresh = Renderer::Create(log_);
    ASSERT_TRUE(fresh) << fresh.Error();
    EXPECT_EQ(CountDifferent(small, Render(**fresh, Turned(view, 0.15f)), kSame), 0);
    mesh.MarkChanged();
    Render(Turned(view, 0.15f));
    EXPECT_EQ(renderer_->GlowRedraws(), 2u) << "a changed mesh is drawn again";
    // Beyond the drift, and after a change of the background.
    Render(Turned(view, 1.0f));
    EXPECT_EQ(renderer_->GlowRedraws(), 3u) << "a turn of a degree draws the glow again";
    RenderView other = Turned(view, 1.0f);
    other.background.base = {0.3f, 0.1f, 0.1f, 1.0f};
    other.background.revision = 7;
    const Image red = Render(other);
    EXPECT_EQ(renderer_->GlowRedraws(), 4u) << "a new background draws the glow again";
    EXPECT_GT(MeanColor(red).r, MeanColor(first).r + 30.0) << "on the new background";
}

TEST_F(SkyAtInfinityTest, UnderACoverTheGlowIsDrawnWholeEvenAfterItWasKept) {
    SkyMesh mesh;
    FillSoftDisc(mesh);
    mesh.lineVertices.clear();
    const SkyMeshDraw draws[] = {{&mesh, {}}};
    RenderView view = PlainView(kWidth, kHeight);
    view.skyMeshes = draws;
    const Image uncovered = Render(view);
    ASSERT_EQ(renderer_->GlowRedraws(), 1u);
    // A clear picture over the whole frame: what it lets through is everything.
    GlTexture clear = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, clear.Get());
    const std::vector<std::uint8_t> none(static_cast<std::size_t>(kWidth * kHeight * 4), 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, none.data());
    const SceneCover cover{&clear, kWidth, kHeight, 0, 0, kWidth, kHeight, 1};
    auto target = OffscreenTarget::Create(kWidth, kHeight);
    ASSERT_TRUE(target) << target.Error();
    (*target)->Bind();
    ASSERT_TRUE(renderer_->Draw(view, &cover));
    ASSERT_TRUE(renderer_->CoverDrawn());
    Image covered;
    (*target)->ReadPixels(covered);
    // A pixel or two may round otherwise through the room's 8-bit texels; a glow left out differs
    // over the whole disc, thousands of pixels.
    EXPECT_LT(CountDifferent(uncovered, covered, kSame), 20) << "the glow under a clear cover, whole";
}

// A window's buffer on a software rasteriser keeps its rows from the top, and the background cache
// and the glow's copy of it are kept in that layout so the frame's copy stays a memcpy: the glow
// kept there is the upright one with its rows turned over, not drawn upside down in place.
TEST(SkyGlowCacheLayout, AGlowKeptInAWindowsRowsIsTheUprightOneTurnedOver) {
    auto context = EglContext::Create({.preferGles = false}); // the window's layout is desktop GL's
    if (!context) {
        GTEST_SKIP() << "no desktop GL context: " << context.Error();
    }
    constexpr int kW = 64, kH = 128;
    FakeLog log;
    SkyMeshPass pass;
    ASSERT_TRUE(pass.Build(false, log));
    SkyMesh mesh;
    mesh.atInfinity = true;
    const Color glow{0.3f, 0.3f, 0.3f, 1.0f};
    // A triangle in the upper left of the view only.
    mesh.vertices = {{{-0.5f, 0.1f, 1.0f}, glow}, {{0.0f, 0.1f, 1.0f}, glow}, {{-0.5f, 0.5f, 1.0f}, glow}};
    mesh.indices = {0, 1, 2};
    const SkyGlowCache::Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A plain perspective: x and y over z, depth kept inside the clip range.
    const SkyGlowCache::Mat4 projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0};
    const SkyGlowCache::Item item{&mesh, identity};
    std::array<std::vector<std::uint8_t>, 2> pixels;
    std::array<SkyGlowCache, 2> caches;
    std::array<RenderTarget, 2> backgrounds;
    for (int rows = 0; rows < 2; ++rows) {
        RenderTarget& background = backgrounds[static_cast<std::size_t>(rows)];
        ASSERT_TRUE(background.Ensure(kW, kH, GL_NEAREST, rows == 1, log));
        glBindFramebuffer(GL_FRAMEBUFFER, background.framebuffer.Get());
        glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const RenderTarget& kept =
            caches[static_cast<std::size_t>(rows)].Base(background, 1, projection, &item, 1, pass, 1, log);
        ASSERT_NE(&kept, &background) << "the glow is kept";
        std::vector<std::uint8_t>& out = pixels[static_cast<std::size_t>(rows)];
        out.resize(static_cast<std::size_t>(kW * kH * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.framebuffer.Get());
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    int lit = 0, differ = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* upright = &pixels[0][static_cast<std::size_t>((y * kW + x) * 4)];
            const std::uint8_t* turned = &pixels[1][static_cast<std::size_t>(((kH - 1 - y) * kW + x) * 4)];
            lit += upright[0] > 40 ? 1 : 0;
            differ += std::abs(upright[0] - turned[0]) > 2 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, kW * kH / 50) << "the triangle is in the upright copy";
    EXPECT_EQ(differ, 0) << "the window's copy holds the same picture with its rows turned over";
}

} // namespace
} // namespace stardrift::test
