// The interface graphics: the gradient quad and the three ellipse meshes (vertex and triangle
// order, counts, degenerate details, the segment cap), the mask switch, and the frame-time
// overlay's average, text, rectangle and start-up frame rate.
#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "engine/UiElement.h"
#include "engine/UiOverlay.h"
#include "engine/UiWidgets.h"
#include "ui/AutoMask.h"
#include "ui/CircleGraphic.h"
#include "ui/Fps.h"
#include "ui/GradientGraphic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using Tris = std::vector<UiTriangle>;
// An expected vertex position in the element's plane; z is left out because ExpectPositions
// requires it to be exactly 0.
struct XY {
    float x, y;
};

// Gives each test its own scene on fake services, so objects made in one test cannot show up in
// another.
class GraphicsTest : public ::testing::Test {
protected:
    GraphicsTest() : scene(context) {}

    // Each call makes a new object, so the cases of a loop never share a mesh or leftover
    // settings. The UiElement is added before the graphic, which takes its size and pivot from it.
    // Callers set the fields they need and then call Rebuild themselves.
    template <typename G> G& Graphic(UiVec2 size, UiVec2 pivot = {0.5f, 0.5f}) {
        SceneObject& o = scene.CreateObject("graphic");
        o.AddComponent<UiElement>(size, pivot);
        return o.AddComponent<G>();
    }

    // Compares in order, since the triangle lists refer to vertices by index. The count is
    // asserted first, so the loop cannot read past the end of a shorter mesh; that assertion ends
    // only this helper, not the calling test.
    static void ExpectPositions(const UiMesh& mesh, const std::vector<XY>& expected, float tol = 1e-3f) {
        ASSERT_EQ(mesh.VertexCount(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(mesh.Vertices()[i].position.x, expected[i].x, tol) << "vertex " << i;
            EXPECT_NEAR(mesh.Vertices()[i].position.y, expected[i].y, tol) << "vertex " << i;
            EXPECT_EQ(mesh.Vertices()[i].position.z, 0.0f);
        }
    }

    // The declaration order matters: the context is built from the fakes and the scene from the
    // context, and destruction runs the other way round.
    FakeServices fakes;
    Context context{fakes.All()};
    Scene scene;
};

TEST_F(GraphicsTest, GradientQuadCoversTheRectangleWithOneColourPerCorner) {
    struct Case {
        UiVec2 pivot;
        std::vector<XY> corners; // bottom-left, bottom-right, top-left, top-right
    };
    // A corner lies at size times (0 or 1 minus pivot) on each axis. With size 200 by 100 and
    // pivot (1, 0.25), x runs from -200 to 0 and y from -25 to 75.
    for (const Case& c : {Case{{0.5f, 0.5f}, {{-100, -50}, {100, -50}, {-100, 50}, {100, 50}}},
                          Case{{0, 0}, {{0, 0}, {200, 0}, {0, 100}, {200, 100}}},
                          Case{{1, 0.25f}, {{-200, -25}, {0, -25}, {-200, 75}, {0, 75}}}}) {
        auto& g = Graphic<GradientGraphic>({200, 100}, c.pivot);
        g.bottomLeftColor = {1, 0, 0, 255};
        g.bottomRightColor = {0, 2, 0, 255};
        g.topLeftColor = {0, 0, 3, 255};
        g.topRightColor = {4, 4, 4, 4};
        g.SetColor({0, 0, 0, 1}); // the tint is not applied
        g.Rebuild();
        // Zero tolerance is possible because these sizes and pivots give corners that a float
        // holds exactly.
        ExpectPositions(g.Mesh(), c.corners, 0);
        const auto& v = g.Mesh().Vertices();
        EXPECT_EQ(v[0].color, (Color32{1, 0, 0, 255}));
        EXPECT_EQ(v[1].color, (Color32{0, 2, 0, 255}));
        EXPECT_EQ(v[2].color, (Color32{0, 0, 3, 255}));
        EXPECT_EQ(v[3].color, (Color32{4, 4, 4, 4}));
        EXPECT_EQ(v[0].uv0, (UiVec4{}));
        // The two triangles share the diagonal from top-left (2) to bottom-right (1), and both run
        // clockwise with y pointing up.
        EXPECT_EQ(g.Mesh().Triangles(), (Tris{{0, 2, 1}, {2, 3, 1}}));
    }
}

// Vertex 0 is the centre and the rim follows from angle 0 counter-clockwise, so a detail of 4
// gives 5 vertices and 4 triangles. The last triangle, {1, 4, 0}, wraps back to the first rim
// point instead of using a duplicate.
TEST_F(GraphicsTest, InsideFillIsAFanAroundTheCentreInTheTintColour) {
    auto& g = Graphic<CircleGraphic>({100, 100});
    g.detail = 4;
    g.SetColor({1, 0, 0, 1});
    g.Rebuild();
    ExpectPositions(g.Mesh(), {{0, 0}, {50, 0}, {0, 50}, {-50, 0}, {0, -50}});
    EXPECT_EQ(g.Mesh().Triangles(), (Tris{{2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {1, 4, 0}}));
    for (const UiVertex& v : g.Mesh().Vertices()) {
        EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));
        EXPECT_EQ(v.uv0, (UiVec4{}));
    }
    // The step is the full turn divided by the detail: 2 pi / 4 = 1.5707964.
    EXPECT_FLOAT_EQ(g.deltaRadians, 1.5707964f);
}

// The centre is size times (0.5 minus pivot): x = 100 * 0.5 = 50 and y = 40 * -0.5 = -20. The
// radii stay half the size, 50 and 20, so the rim reaches x = 100 and y = 0.
TEST_F(GraphicsTest, AnOffCentrePivotMovesTheEllipseCentre) {
    auto& g = Graphic<CircleGraphic>({100, 40}, {0, 1});
    g.detail = 4;
    g.Rebuild();
    ExpectPositions(g.Mesh(), {{50, -20}, {100, -20}, {50, 0}, {0, -20}, {50, -40}});
}

// The four corners come first, then one arc of q + 1 rim points for each quarter. With q = 2 that
// makes 4 + 4 * 3 = 16 vertices. Neighbouring arcs repeat their common end point, such as (0, 50),
// so each corner's fan has its own run of indices.
TEST_F(GraphicsTest, OutsideFillHasFourCornerFansOfQuarterSteps) {
    auto& g = Graphic<CircleGraphic>({100, 100});
    g.mode = CircleGraphic::Mode::FillOutside;
    g.detail = 6; // q = 2: two 45-degree steps per quarter
    g.Rebuild();
    // Both coordinates of the rim point at 45 degrees on a circle of radius 50, about 35.36.
    const float d = 50.0f * std::sqrt(0.5f);
    ExpectPositions(g.Mesh(), {{50, 50},
                               {-50, 50},
                               {-50, -50},
                               {50, -50}, // corners
                               {50, 0},
                               {d, d},
                               {0, 50}, // quarter 0
                               {0, 50},
                               {-d, d},
                               {-50, 0}, // quarter 1
                               {-50, 0},
                               {-d, -d},
                               {0, -50}, // quarter 2
                               {0, -50},
                               {d, -d},
                               {50, 0}}); // quarter 3
    // Corner k fans over the arc that starts at vertex 4 + 3k, with q = 2 triangles for each
    // corner.
    EXPECT_EQ(
        g.Mesh().Triangles(),
        (Tris{
            {0, 4, 5}, {0, 5, 6}, {1, 7, 8}, {1, 8, 9}, {2, 10, 11}, {2, 11, 12}, {3, 13, 14}, {3, 14, 15}}));
}

// A detail of 1 still gives every quarter one step, so each arc has 2 points: 4 + 4 * 2 = 12
// vertices and 4 triangles.
TEST_F(GraphicsTest, OutsideFillWithOneSegmentGivesOneTrianglePerCorner) {
    auto& g = Graphic<CircleGraphic>({100, 100});
    g.mode = CircleGraphic::Mode::FillOutside;
    g.detail = 1;
    g.Rebuild();
    EXPECT_EQ(g.Mesh().VertexCount(), 12u);
    EXPECT_EQ(g.Mesh().Triangles(), (Tris{{0, 4, 5}, {1, 6, 7}, {2, 8, 9}, {3, 10, 11}}));
}

// Rim point i puts its outer vertex at 2i and its inner vertex at 2i + 1, and the last pair joins
// back to vertices 0 and 1. The inner radius is 50 minus the thickness and is not clamped: a
// thickness of 70 gives -20, which puts the inner points on the opposite side of the centre.
TEST_F(GraphicsTest, RingPairsOuterAndInnerRimPoints) {
    struct Case {
        float thickness;
        std::vector<XY> positions;
    };
    for (const Case& c :
         {Case{10, {{50, 0}, {40, 0}, {0, 50}, {0, 40}, {-50, 0}, {-40, 0}, {0, -50}, {0, -40}}},
          Case{0, {{50, 0}, {50, 0}, {0, 50}, {0, 50}, {-50, 0}, {-50, 0}, {0, -50}, {0, -50}}},
          Case{70, {{50, 0}, {-20, 0}, {0, 50}, {0, -20}, {-50, 0}, {20, 0}, {0, -50}, {0, 20}}}}) {
        auto& g = Graphic<CircleGraphic>({100, 100});
        g.mode = CircleGraphic::Mode::Edge;
        g.detail = 4;
        g.edgeThickness = c.thickness;
        g.Rebuild();
        ExpectPositions(g.Mesh(), c.positions);
        // The triangle list does not depend on the thickness; even a ring of zero width keeps all
        // 8 triangles.
        EXPECT_EQ(
            g.Mesh().Triangles(),
            (Tris{{2, 0, 1}, {2, 1, 3}, {4, 2, 3}, {4, 3, 5}, {6, 4, 5}, {6, 5, 7}, {0, 6, 7}, {0, 7, 1}}));
    }
}

// The inside fill and the ring keep at least one rim point, which is then its own neighbour, so
// their triangles repeat an index and have no area. The outside fill may drop to zero steps: 4
// corners plus 4 single-point arcs give 8 vertices and no triangles.
TEST_F(GraphicsTest, SmallOrNegativeDetailsGiveDegenerateMeshesWithoutDividingByZero) {
    using M = CircleGraphic::Mode;
    struct Case {
        M mode;
        int detail;
        std::size_t vertices;
        Tris triangles;
    };
    for (const Case& c :
         {Case{M::FillInside, 1, 2, {{1, 1, 0}}}, Case{M::FillInside, 0, 2, {{1, 1, 0}}},
          Case{M::FillInside, -7, 2, {{1, 1, 0}}}, Case{M::Edge, 1, 2, {{0, 0, 1}, {0, 1, 1}}},
          Case{M::Edge, 0, 2, {{0, 0, 1}, {0, 1, 1}}}, Case{M::FillOutside, 0, 8, {}},
          Case{M::FillOutside, -10, 8, {}}, Case{M::FillOutside, INT_MIN, 8, {}}}) {
        auto& g = Graphic<CircleGraphic>({100, 100});
        g.mode = c.mode;
        g.detail = c.detail;
        g.Rebuild();
        EXPECT_EQ(g.Mesh().VertexCount(), c.vertices) << c.detail;
        EXPECT_EQ(g.Mesh().Triangles(), c.triangles) << c.detail;
        // A division by a zero detail would show up here as an infinite or NaN coordinate.
        for (const UiVertex& v : g.Mesh().Vertices()) {
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << c.detail;
        }
        if (c.detail <= 0) {
            EXPECT_EQ(g.deltaRadians, 0.0f);
        }
    }
}

// Every mode stops at 65536 vertices, so the highest index is 65535. Inside that is a centre and
// 65535 rim points; the ring has 32768 pairs with two triangles each. Outside, 4 + 4 * (q + 1) =
// 65536 gives q = 16382 and 4q = 65528 triangles.
TEST_F(GraphicsTest, HugeDetailsAreCappedToWhatOneMeshCanIndex) {
    using M = CircleGraphic::Mode;
    struct Case {
        M mode;
        std::size_t vertices, triangles;
        std::size_t lastRimFromEnd; // the ring ends with an inner point
    };
    for (const Case& c : {Case{M::FillInside, 65536, 65535, 1}, Case{M::FillOutside, 65536, 65528, 1},
                          Case{M::Edge, 65536, 65536, 2}}) {
        auto& g = Graphic<CircleGraphic>({100, 100});
        g.mode = c.mode;
        g.detail = INT_MAX;
        g.Rebuild();
        EXPECT_EQ(g.Mesh().VertexCount(), c.vertices);
        EXPECT_EQ(g.Mesh().TriangleCount(), c.triangles);
        // The last rim point closes the shape: the step follows the capped count.
        const auto& v = g.Mesh().Vertices();
        const Vec3 last = v[v.size() - c.lastRimFromEnd].position;
        EXPECT_NEAR(std::hypot(last.x, last.y), 50.0f, 0.01f);
    }
}

TEST_F(GraphicsTest, AutoMaskSwitchesTheMaskOnWhenShownAndWhenHidden) {
    SceneObject& o = scene.CreateObject("masked");
    // The object is hidden before the components are added, so AutoMask is first enabled by the
    // later SetActive(true), after the mask has been switched off by hand.
    o.SetActive(false);
    auto& mask = o.AddComponent<UiMask>();
    o.AddComponent<AutoMask>();
    mask.SetMaskEnabled(false);
    o.SetActive(true);
    EXPECT_TRUE(mask.MaskEnabled());
    // Switched off again so that the next check can pass only if hiding the object switches the
    // mask on.
    mask.SetMaskEnabled(false);
    o.SetActive(false);
    EXPECT_TRUE(mask.MaskEnabled());
}

TEST(FpsText, PrintsMillisecondsWithOneDecimalAndAWholeFrameRate) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Halves round up in the frame rate too: 0.4 s is 2.5 frames per second and prints 3. The rate
    // has its own dashes: for the smallest denormal the time prints as 0.0, but its reciprocal is
    // beyond the range of a float.
    for (const Case& c : {Case{1.0f / 60.0f, "16.7 ms (60 fps)"}, Case{0.02f, "20.0 ms (50 fps)"},
                          Case{0.01665f, "16.7 ms (60 fps)"}, // 16.65 rounds half away from zero
                          Case{0.4f, "400.0 ms (3 fps)"}, Case{0.0016f, "1.6 ms (625 fps)"},
                          Case{0.0025f, "2.5 ms (400 fps)"}, Case{2.0f / 3.0f, "666.7 ms (2 fps)"},
                          Case{0.0f, "-- ms (-- fps)"}, // nothing measured yet
                          Case{std::numeric_limits<float>::quiet_NaN(), "-- ms (-- fps)"},
                          Case{std::numeric_limits<float>::denorm_min(), "0.0 ms (-- fps)"}}) {
        std::string out;
        Fps::FormatText(c.seconds, out);
        EXPECT_EQ(out, c.text) << c.seconds;
    }
}

class FpsTest : public GraphicsTest {
protected:
    // Builds an Fps object as a new scene root with its fields set inside the template's callback,
    // so they are in place before the component starts. The reference is valid until that root is
    // destroyed.
    Fps& Create(bool fpsbool, int fps) {
        // Filled in by the callback, which runs inside Instantiate; that is why it can be
        // dereferenced on return.
        Fps* f = nullptr;
        scene.Instantiate(Template{"fps", {}, {}, [&](SceneObject& root) {
                                       f = &root.AddComponent<Fps>();
                                       f->fpsbool = fpsbool;
                                       f->fps = fps;
                                       f->overlay = &overlay;
                                   }});
        return *f;
    }
    OverlayLayer overlay;
};

TEST_F(FpsTest, AppliesItsFrameRateBeforeTheFirstFrameOnlyWhenAsked) {
    for (const bool fpsbool : {true, false}) {
        // Set again in each round, because the first round leaves 30 behind and the second must
        // show that 45 is untouched.
        context.render.targetFrameRate = 45;
        Create(fpsbool, 30);
        scene.Step(0.02f);
        EXPECT_EQ(context.render.targetFrameRate, fpsbool ? 30 : 45);
        // Removing the root makes the next round's object Root(0) again and leaves only one Fps at
        // a time.
        scene.Destroy(scene.Root(0));
    }
}

// Each step keeps nine tenths of the old average, which starts at 0: 0.1 * 0.1 = 0.01, then 0.01 *
// 0.9 + 0.01 = 0.019.
TEST_F(FpsTest, AveragesFrameTimesWithATenthForTheNewestFrame) {
    Fps& f = Create(false, 60);
    scene.Step(0.1f);
    EXPECT_FLOAT_EQ(f.DeltaTime(), 0.01f);
    scene.Step(0.1f);
    EXPECT_FLOAT_EQ(f.DeltaTime(), 0.019f);
    // After 300 steps the weight of the earlier frames is 0.9 to the power 300, about 2e-14, so
    // the average has settled on 1/60.
    for (int i = 0; i < 300; ++i) {
        scene.Step(1.0f / 60.0f);
    }
    EXPECT_NEAR(f.DeltaTime(), 1.0f / 60.0f, 1e-6f);
    overlay.Draw();
    ASSERT_EQ(overlay.LabelCount(), 1u);
    EXPECT_EQ(overlay.LabelAt(0).text, "16.7 ms (60 fps)");
}

TEST_F(FpsTest, LabelSitsBelowTheTopInGreyAtTwoPercentOfTheHeight) {
    struct Case {
        int width, height, font;
    };
    // The font size is 2 percent of the height, cut down to a whole number: 2340 gives 46.8 and so
    // 46, 1080 gives 21, and 49 gives 0.98 and so 0. The label is still listed at size 0.
    for (const Case& c : {Case{1080, 2340, 46}, Case{1920, 1080, 21}, Case{40, 49, 0}}) {
        context.screen = {c.width, c.height};
        // No Step follows, so no frame time has been measured and the label shows dashes.
        Create(false, 60);
        overlay.Draw();
        ASSERT_EQ(overlay.LabelCount(), 1u);
        const OverlayLabel& l = overlay.LabelAt(0);
        EXPECT_EQ(l.rect, (OverlayRect{0, 60, static_cast<float>(c.width), static_cast<float>(c.font)}));
        EXPECT_EQ(l.style.fontSize, c.font);
        EXPECT_EQ(l.style.alignment, TextAnchor::UpperLeft);
        EXPECT_EQ(l.style.textColor, (Color{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_EQ(l.text, "-- ms (-- fps)");
        scene.Destroy(scene.Root(0)); // a hidden or destroyed overlay draws nothing
        overlay.Draw();
        EXPECT_EQ(overlay.LabelCount(), 0u);
    }
}

} // namespace
} // namespace stardrift
