// The renderer on the EGL software path: the background's colours, the stars, the render scale,
// the camera's projection, its GPU copies and the GL state it leaves. Statistics only.
#include "GlTestSupport.h"
#include "backends/gl/Shaders.h"
#include "backends/gl/SpriteReach.h"

#include <cmath>
#include <limits>

namespace stardrift::test {
namespace {

constexpr int kWidth = 270; // a quarter of a 1080x2340 phone, to keep the software path quick
constexpr int kHeight = 585;

// The dither adds at most half a step either way; means stay within one step of the colour.
constexpr double kMeanTolerance = 1.5;

using RendererTest = GlTest;

TEST_F(RendererTest, BackgroundMeanFollowsBaseColour) {
    const Color bases[] = {{0.05f, 0.08f, 0.25f, 1.0f}, {0.6f, 0.1f, 0.2f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}};
    for (const Color& base : bases) {
        RenderView view = PlainView(kWidth, kHeight);
        view.background.base = base;
        // Gives each colour its own revision: the red values 0.05, 0.6 and 0.5 become 5, 60 and
        // 50. The same renderer draws all three, so a background kept from the previous pass would
        // show as a wrong mean.
        view.background.revision = static_cast<std::uint64_t>(base.r * 100);
        const Rgb mean = MeanColor(Render(view));
        EXPECT_NEAR(mean.r, base.r * 255.0, kMeanTolerance) << base.r;
        EXPECT_NEAR(mean.g, base.g * 255.0, kMeanTolerance) << base.r;
        EXPECT_NEAR(mean.b, base.b * 255.0, kMeanTolerance) << base.r;
    }
}

// Compares two bands, each an eighth of the height, with the same rows of a frame without glows.
// 585 / 8 gives 73 rows: 0 to 73 at the top and 512 to 585 at the bottom.
TEST_F(RendererTest, EachGlowChangesItsOwnEndOfTheScreen) {
    const Image plain = Render(PlainView(kWidth, kHeight));
    const int band = kHeight / 8;
    struct Case {
        const char* name;
        bool top;
    } cases[] = {{"top glow (_Color1)", true}, {"bottom glow (_Color3)", false}};
    for (const Case& c : cases) {
        RenderView view = PlainView(kWidth, kHeight);
        const Color glow{0.9f, 0.4f, 0.1f, 0.8f};
        (c.top ? view.background.glowTop : view.background.glowBottom) = glow;
        view.background.revision = c.top ? 1 : 2;
        const Image glowing = Render(view);
        const Rgb glowEnd = MeanColor(glowing, c.top ? 0 : kHeight - band, c.top ? band : kHeight);
        const Rgb plainEnd = MeanColor(plain, c.top ? 0 : kHeight - band, c.top ? band : kHeight);
        const Rgb otherEnd = MeanColor(glowing, c.top ? kHeight - band : 0, c.top ? kHeight : band);
        const Rgb plainOther = MeanColor(plain, c.top ? kHeight - band : 0, c.top ? kHeight : band);
        // Red is measured because the glow's 0.9 is far from the base's 0.05, so even a partly
        // blended glow moves the mean clearly.
        EXPECT_GT(glowEnd.r - plainEnd.r, 80.0) << c.name << ": the glowing end barely changed";
        EXPECT_NEAR(otherEnd.r, plainOther.r, 3.0) << c.name << ": the far end changed too";
    }
    // At alpha 0 a glow colour changes nothing.
    RenderView clear = PlainView(kWidth, kHeight);
    // White would change the picture most if its alpha were ignored.
    clear.background.glowTop = {1.0f, 1.0f, 1.0f, 0.0f};
    clear.background.revision = 3;
    EXPECT_EQ(CountDifferent(Render(clear), plain, 1), 0);
}

TEST_F(RendererTest, StarFieldsLightSomePixelsAndDifferentFieldsDiffer) {
    const Image plain = Render(PlainView(kWidth, kHeight));
    StarField a, b;
    FillField(a, 300, 1);
    FillField(b, 300, 2);
    RenderView view = PlainView(kWidth, kHeight);
    StarDraw draw{&a, {}};
    view.stars = {&draw, 1};
    const Image withA = Render(view);
    // The view refers to this draw rather than holding a field of its own, so changing the pointer
    // is enough for the next frame. The draw has to outlive each Render that uses the view.
    draw.field = &b;
    const Image withB = Render(view);

    const int pixels = kWidth * kHeight;
    const int litA = CountBrighter(withA, plain, 30);
    // Of the 157950 pixels, more than 315 and fewer than 39487 must be lit, which rules out both a
    // nearly empty frame and one flooded with light.
    EXPECT_GT(litA, pixels / 500) << "hardly any star shows";
    EXPECT_LT(litA, pixels / 4) << "stars cover most of the screen";
    // The threshold scales with what the first field lit, so the check holds whatever share of the
    // frame the stars cover.
    EXPECT_GT(CountDifferent(withA, withB, 30), litA / 2) << "two seeds drew nearly the same picture";
    // Stars only add light.
    EXPECT_EQ(CountBrighter(plain, withA, 3), 0);
}

TEST_F(RendererTest, LowRenderScaleStillFillsTheFrameAndShowsStars) {
    StarField field;
    FillField(field, 300, 3);
    StarDraw draw{&field, {}};
    const ScalePath paths[] = {ScalePath::Offscreen, ScalePath::FullSize, ScalePath::Auto};
    for (ScalePath path : paths) {
        // The path is chosen when a renderer is created, so each one needs its own renderer
        // instead of the fixture's.
        auto created = Renderer::Create(log_, {path});
        ASSERT_TRUE(created) << created.Error();
        Renderer& renderer = **created;
        RenderView view = PlainView(kWidth, kHeight);
        // The reference is drawn before the scale is lowered and without stars.
        const Image plain = Render(renderer, view);
        view.stars = {&draw, 1};
        view.renderScale = 0.3f;
        const Image small = Render(renderer, view);
        const Rgb bg = MeanColor(plain);
        // The outermost rows and columns still carry the background, not black.
        for (int y : {0, kHeight - 1}) {
            // A whole row is averaged, and stars crossing it may raise the mean, hence the wide
            // tolerance.
            EXPECT_NEAR(MeanColor(small, y, y + 1).b, bg.b, 12.0) << "row " << y << " path " << int(path);
        }
        for (int x : {0, kWidth - 1}) {
            for (int y = 0; y < kHeight; y += 16) {
                // Only a lower bound, since a star on the edge may brighten a pixel. The base's
                // blue of 0.25 is about 63 of 255, so anything under about 61 means the edge was
                // not filled.
                EXPECT_GE(small.Pixel(x, y)[2], static_cast<int>(bg.b) - 2) << x << "," << y;
            }
        }
        EXPECT_GT(CountBrighter(small, plain, 30), kWidth * kHeight / 500) << "no stars at 30 %";
    }
}

// Where a single star lands tells the projection's handedness and the camera's turn.
TEST_F(RendererTest, StarsLandWhereALeftHandedCameraSeesThem) {
    // The expected sides follow from +x being right, +y up and +z ahead. The star at {2, 0, 10}
    // lands about 101 pixels right of the centre, and the one at {0, 3, 10} about 152 above it.
    // The turned cameras face their stars, so those land in the middle; the last star's 0.01 in z
    // shifts it by only a thousandth of its distance.
    struct Case {
        const char* name;
        Vec3 star;
        Quat camera;
        int quadrantX; // -1 left, 0 centre, 1 right
        int quadrantY; // -1 bottom, 0 centre, 1 top
    } cases[] = {
        {"ahead, to the right", {2, 0, 10}, Quat::Identity(), 1, 0},
        {"ahead, above", {0, 3, 10}, Quat::Identity(), 0, 1},
        {"camera turned right looks along +x", {10, 0, 0}, Quat::Euler(0, 90, 0), 0, 0},
        {"camera pitched down sees a star below", {0, -10, 0.01f}, Quat::Euler(90, 0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        StarField field;
        field.stars.push_back({c.star, {1, 1, 1, 1}, 8.0f, 0.0f});
        StarDraw draw{&field, {}};
        RenderView view = PlainView(kWidth, kHeight);
        view.camera.pose.rotation = c.camera;
        view.stars = {&draw, 1};
        const Image plain = Render(PlainView(kWidth, kHeight));
        const Image image = Render(view);
        double sx = 0, sy = 0, weight = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double d = image.Pixel(x, y)[1] - plain.Pixel(x, y)[1];
                // Dropping small differences keeps dither and the sprite's faint rim out of the
                // weighted mean.
                if (d > 20) {
                    sx += x * d;
                    sy += y * d;
                    weight += d;
                }
            }
        }
        // Also keeps the divisions below from dividing by zero.
        ASSERT_GT(weight, 0) << c.name << ": the star is not drawn";
        const double cx = sx / weight - kWidth / 2.0;
        // Image rows count downwards from the top, so the sign is turned to match quadrantY.
        const double cy = kHeight / 2.0 - sy / weight; // up is positive
        // The middle tenth of each half counts as centred: 13.5 pixels either way across and 29.25
        // up or down.
        auto side = [](double v, double half) { return v > half * 0.1 ? 1 : v < -half * 0.1 ? -1 : 0; };
        EXPECT_EQ(side(cx, kWidth / 2.0), c.quadrantX) << c.name << " at x " << cx;
        EXPECT_EQ(side(cy, kHeight / 2.0), c.quadrantY) << c.name << " at y " << cy;
    }
}

// The sprite as drawn against the profile its reach is worked out from (SpriteReach.h): if the
// shader's light and StarSpriteLight part, the reach cuts light that shows or keeps what does not.
TEST_F(RendererTest, AStarsSpriteFollowsTheProfileItsReachIsWorkedOutFrom) {
    // Two peaks, because the reach depends on the brightness: a faint star's sprite may be cut at
    // another radius than a bright one's.
    struct Case {
        const char* name;
        float brightness; // the star colour's alpha: white, so it is the peak
    } cases[] = {{"bright", 0.5f}, {"faint", 0.08f}};
    const Image plain = Render(PlainView(kWidth, kHeight));
    for (const Case& c : cases) {
        StarField field;
        const float size = 20.0f; // 32.5 pixels across at this height, the glow included
        field.stars.push_back({{0, 0, 10}, {1, 1, 1, c.brightness}, size, 0.0f});
        StarDraw draw{&field, {}};
        RenderView view = PlainView(kWidth, kHeight);
        view.stars = {&draw, 1};
        const Image image = Render(view);
        // Star sizes are given for a frame 1080 high, so they shrink with the height: the 32.5
        // pixels across make a radius of 16.25 here.
        const double half = size * kGlowSpan * kHeight / 1080.0 / 2.0;
        const double cx = kWidth / 2.0, cy = kHeight / 2.0;
        // The height is odd, so row 292 has its pixel centres at 292.5, exactly on the star's
        // axis. The vertical part of r2 is then zero, and r alone can be compared with the reach.
        const int row = static_cast<int>(cy); // the row through the centre, from the top or bottom alike
        const float reach = SpriteReach(c.brightness);
        int lit = 0;
        // The whole row is checked, not just the sprite, so light left outside the reach fails as
        // surely as a wrong profile inside it.
        for (int x = 0; x < kWidth; ++x) {
            const double r = std::abs(x + 0.5 - cx) / half;
            const double r2 = r * r + std::pow((row + 0.5 - cy) / half, 2.0);
            const double drawn = image.Pixel(x, row)[1] - plain.Pixel(x, row)[1];
            // Inside the reach the profile gives the light to expect; beyond it the sprite must
            // add nothing.
            const double expected =
                r < reach ? 255.0 * StarSpriteLight(static_cast<float>(r2), c.brightness) : 0.0;
            // A level for the rounding of each, and one for the approximations of exp.
            EXPECT_NEAR(drawn, expected, 2.0) << c.name << " at " << r << " of the radius";
            lit += drawn > 0.5 ? 1 : 0;
        }
        EXPECT_GT(lit, 4) << c.name << ": the star is not drawn";
    }
}

// A star off the centre, between pixel centres, on a target that is not square: its sprite's light
// is centred where the star lands, on the full-size path and on the small scene's. A sprite whose
// profile is placed from the wrong target size or the wrong corner shows its light pulled aside.
TEST_F(RendererTest, AnOffCentreStarsLightIsCentredWhereItLands) {
    struct Case {
        const char* name;
        ScalePath path;
        float scale;
        double tolerance; // pixels; the small scene's pixels are twice as wide and filtered
    } cases[] = {{"full size", ScalePath::FullSize, 1.0f, 0.15},
                 {"half-size scene", ScalePath::Offscreen, 0.5f, 0.5}};
    // These come to 62.47 and 410.11, so the star falls inside pixel 62, 410 but away from its
    // centre. An error of half a pixel would exceed the full-size tolerance.
    const double px = 0.23 * kWidth + 0.37, py = 0.7 * kHeight + 0.61; // from the left and the top
    const float z = 10.0f;
    const float focal = 1.0f / std::tan(30.0f * kDegToRad); // PlainView's 60 degrees
    const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    StarField field;
    // Undoes the projection: pixel to the range -1 to 1, then scaled by the depth over the focal
    // length, and by the aspect for x. Here that gives about -1.43 for x and -2.32 for y. The y
    // formula is turned round because py counts from the top.
    const float x = static_cast<float>(px / kWidth * 2.0 - 1.0) * aspect * z / focal;
    const float y = static_cast<float>(1.0 - py / kHeight * 2.0) * z / focal;
    field.stars.push_back({{x, y, z}, {1, 1, 1, 0.6f}, 12.0f, 0.0f}); // about 19.5 pixels across
    StarDraw draw{&field, {}};
    for (const Case& c : cases) {
        auto created = Renderer::Create(log_, {c.path});
        ASSERT_TRUE(created) << created.Error();
        RenderView view = PlainView(kWidth, kHeight);
        // The plain frame is taken at full scale, and both cases measure the star's light against
        // it.
        const Image plain = Render(**created, view);
        view.stars = {&draw, 1};
        view.renderScale = c.scale;
        const Image image = Render(**created, view);
        double weight = 0, sx = 0, sy = 0, brightest = 0;
        int bx = -1, by = -1;
        // A window of 41 x 41 pixels holds the sprite's radius of about 10 with room to spare, and
        // leaves the rest of the frame out of the mean. All differences inside it count, since a
        // threshold would trim the rim and could shift the centre.
        for (int j = static_cast<int>(py) - 20; j <= static_cast<int>(py) + 20; ++j) {
            for (int i = static_cast<int>(px) - 20; i <= static_cast<int>(px) + 20; ++i) {
                const double d = image.Pixel(i, j)[1] - plain.Pixel(i, j)[1];
                weight += d;
                // The half moves from a pixel's index to its centre, the same measure px and py
                // use.
                sx += d * (i + 0.5);
                sy += d * (j + 0.5);
                if (d > brightest) {
                    brightest = d, bx = i, by = j;
                }
            }
        }
        ASSERT_GT(weight, 0) << c.name << ": the star is not drawn";
        EXPECT_NEAR(sx / weight, px, c.tolerance) << c.name;
        EXPECT_NEAR(sy / weight, py, c.tolerance) << c.name;
        // The brightest pixel is checked as well as the mean, because light spread unevenly around
        // a displaced peak could still average out to the right place.
        EXPECT_NEAR(bx, static_cast<int>(px), 1) << c.name;
        EXPECT_NEAR(by, static_cast<int>(py), 1) << c.name;
    }
}

// Unusable angles must still give a valid frame. NaN is tried apart from zero and negative values
// because comparisons such as fov <= 0 are false for it, so it can pass a check that stops the
// others.
TEST_F(RendererTest, ZeroFieldOfViewGivesTheBackgroundAndACentredStar) {
    const Image plain = Render(PlainView(kWidth, kHeight));
    const float angles[] = {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float fov : angles) {
        StarField field;
        FillField(field, 200, 4);
        // A point on the axis projects to the centre whatever the angle, so this star must remain.
        field.stars.push_back({{0, 0, 10}, {1, 1, 1, 1}, 6.0f, 0.0f}); // on the axis
        // FillField announced the field before this last star was added, so it is announced again.
        field.MarkChanged();
        StarDraw draw{&field, {}};
        RenderView view = PlainView(kWidth, kHeight);
        view.camera.fieldOfView = fov;
        view.stars = {&draw, 1};
        const Image image = Render(view);
        const Rgb mean = MeanColor(image), bg = MeanColor(plain);
        // The 200 scattered stars must not flood the frame when the view has no width; a single
        // star hardly moves the mean.
        EXPECT_NEAR(mean.b, bg.b, 2.0) << "fov " << fov;
        EXPECT_EQ(CountBrighter(plain, image, 3), 0)
            << "fov " << fov << ": pixels darker than the background";
        const auto* centre = image.Pixel(kWidth / 2, kHeight / 2);
        // The sum of three channels can reach 765, so over 600 means the pixel is close to white.
        EXPECT_GT(centre[0] + centre[1] + centre[2], 600)
            << "fov " << fov << ": the star on the axis is gone";
    }
}

TEST_F(RendererTest, TwinkleDimsStarsOverTimeAndSteadyStarsStay) {
    StarField field;
    FillField(field, 300, 5);
    // A speed alone must not make stars twinkle; the amount is left at its default for the steady
    // frames.
    field.twinkleSpeed = 3.0f;
    StarDraw draw{&field, {}};
    RenderView view = PlainView(kWidth, kHeight);
    view.stars = {&draw, 1};
    const Image steadyA = Render(view);
    view.time = 1.0;
    const Image steadyB = Render(view);
    EXPECT_EQ(CountDifferent(steadyA, steadyB, 1), 0) << "a steady field changed with time";
    // No MarkChanged here: the new amount has to take effect without the stars being announced as
    // changed.
    field.twinkleAmount = 1.0f;
    const Image twinklingB = Render(view);
    // Moves only the clock, so the difference from the frame at 1.0 comes from twinkling alone.
    view.time = 2.0;
    EXPECT_GT(CountDifferent(twinklingB, Render(view), 10), 50) << "twinkling stars did not change";
}

// Follows one field through the renderer's copies: upload, a silent change, an announced one,
// idling until it is freed, and a release on request.
TEST_F(RendererTest, FieldCopiesFollowRevisionsAndIdleFieldsAreFreed) {
    StarField field;
    FillField(field, 200, 6);
    StarDraw draw{&field, {}};
    RenderView view = PlainView(kWidth, kHeight);
    view.stars = {&draw, 1};
    const Image first = Render(view);
    EXPECT_EQ(renderer_->CachedFieldCount(), 1u);

    // Changed stars are drawn from the old copy until the change is announced.
    StarField other;
    FillField(other, 200, 7);
    // Copies the stars alone, so the field's own revision stays as it was.
    field.stars = other.stars;
    EXPECT_EQ(CountDifferent(Render(view), first, 1), 0) << "uploaded without MarkChanged";
    field.MarkChanged();
    const Image second = Render(view);
    EXPECT_GT(CountDifferent(first, second, 30), 100) << "a new revision was not uploaded";
    // The new revision replaces the copy of the same field and does not add a second one.
    EXPECT_EQ(renderer_->CachedFieldCount(), 1u);

    view.stars = {};
    // The <= makes one draw more than kFieldIdleFrames, enough to pass the limit. Draw is called
    // directly because no picture is needed, and the target from the last Render is still bound.
    for (std::uint64_t i = 0; i <= Renderer::kFieldIdleFrames; ++i) {
        ASSERT_TRUE(renderer_->Draw(view));
    }
    EXPECT_EQ(renderer_->CachedFieldCount(), 0u);

    view.stars = {&draw, 1};
    Render(view);
    renderer_->ReleaseCaches();
    // Read before the next Render, which uploads the field again and would bring the count back to
    // 1.
    EXPECT_EQ(renderer_->CachedFieldCount(), 0u);
    EXPECT_EQ(CountDifferent(Render(view), second, 1), 0) << "drawing after a release differs";
}

TEST_F(RendererTest, LeavesTheGlStateAsItFoundIt) {
    StarField field;
    FillField(field, 50, 8);
    StarDraw draw{&field, {}};
    RenderView view = PlainView(kWidth, kHeight);
    view.stars = {&draw, 1};
    // A reduced scale on the offscreen path makes the renderer draw through a target of its own,
    // so there is a framebuffer binding to put back too.
    view.renderScale = 0.5f;
    auto created = Renderer::Create(log_, {ScalePath::Offscreen});
    ASSERT_TRUE(created) << created.Error();
    Renderer& renderer = **created;
    Render(renderer, view); // makes the target, which binds itself

    // Deliberately unlike the 270 x 585 frame, so a viewport the renderer set for itself and left
    // behind cannot pass for this one.
    glViewport(3, 4, 50, 60);
    glEnable(GL_SCISSOR_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    // Calls Draw directly: the fixture's Render binds the target and reads pixels, which could
    // change the state being checked.
    ASSERT_TRUE(renderer.Draw(view));

    // The program starts at -1, so a query that wrote nothing cannot be mistaken for the expected
    // 0.
    GLint viewport[4] = {}, src = 0, dst = 0, program = -1, after = 0;
    GLfloat clear[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &after);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(after, fbo);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    // The context is shared with later tests, and a scissor box left on would clip their frames.
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(RendererTest, UndrawableSizeIsRefusedWithOneLine) {
    // A zero side, a negative one and one of 1048576 pixels.
    const int sizes[][2] = {{0, 100}, {100, -1}, {1 << 20, 100}};
    for (const auto& size : sizes) {
        RenderView view = PlainView(size[0], size[1]);
        EXPECT_FALSE(renderer_->Draw(view)) << size[0] << "x" << size[1];
    }
    // Three refused frames but a single line, and it names the first size: the renderer does not
    // log again for each failed draw. The log belongs to the fixture, so it starts empty for this
    // test.
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(
        log_.lines[0].rfind("stardrift: renderer: cannot draw a 0x100 frame; expected sides of 1 to ", 0), 0u)
        << log_.lines[0];
}

TEST(EglContextTest, DesktopGlFlavourDrawsTheSameBackground) {
    // Runs on its own context; the shared one is made current again by the next fixture.
    auto created = EglContext::Create({.trySurfaceless = true, .preferGles = false});
    if (!created) {
        GTEST_SKIP() << "no EGL context: " << created.Error();
    }
    const EglContext& context = **created;
    EXPECT_NE(context.Description().find("+gl33"), std::string::npos) << context.Description();
    FakeLog log;
    auto madeRenderer = Renderer::Create(log);
    // The last log line is added only if there is one, since back() on an empty vector is
    // undefined.
    ASSERT_TRUE(madeRenderer) << madeRenderer.Error() << ": " << (log.lines.empty() ? "" : log.lines.back());
    std::unique_ptr<Renderer> renderer = std::move(*madeRenderer);
    EXPECT_FALSE(renderer->IsGles());
    // Made after the context, as is the renderer, so an early return from a failed ASSERT still
    // destroys both before the context goes.
    auto madeTarget = OffscreenTarget::Create(64, 128);
    ASSERT_TRUE(madeTarget) << madeTarget.Error();
    std::unique_ptr<OffscreenTarget> target = std::move(*madeTarget);
    target->Bind();
    StarField field;
    FillField(field, 40, 9);
    StarDraw draw{&field, {}};
    RenderView view = PlainView(64, 128);
    view.stars = {&draw, 1};
    ASSERT_TRUE(renderer->Draw(view));
    Image image;
    target->ReadPixels(image);
    // The base's blue is 63.75; the tolerance is wider than for a plain background because the 40
    // stars add light.
    EXPECT_NEAR(MeanColor(image).b, 0.25 * 255, 6.0);
    // Both hold GL objects, so they go while this test's context is still alive.
    renderer.reset();
    target.reset();
}

} // namespace
} // namespace stardrift::test
