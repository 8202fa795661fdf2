// Star sets: the generator is deterministic and keeps every shape inside its bounds, the colours
// follow the palette, and the template builds one spinning or still child per layer from stars
// generated once.
#include "scene/StarSet.h"

#include "backends/fake/FakeServices.h"
#include "engine/Scene.h"
#include "scene/RotateXYZ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace stardrift {
namespace {

// The palette weights are relative shares: 1, 2 and 1 add up to 4, so half the stars are drawn
// from the 6000 entry and a quarter from each of the others. The colour is left empty because an
// entry with a temperature above 0 takes its colour from that.
StarLayer MakeLayer(StarShape shape, std::uint32_t count) {
    StarLayer layer;
    layer.name = "layer";
    layer.shape = shape;
    layer.count = count;
    layer.palette = {{3000, {}, 1}, {6000, {}, 2}, {15000, {}, 1}};
    return layer;
}

// The default seed serves the tests that need repeatable stars but do not care which ones; only
// the determinism test passes its own.
StarSetDescription OneLayer(StarLayer layer, std::uint64_t seed = 7) {
    StarSetDescription set;
    set.name = "test";
    set.seed = seed;
    set.layers.push_back(std::move(layer));
    return set;
}

// Compares the stars bit for bit, which is stricter than comparing floats: 0.0 and -0.0 count as
// different. The size check has to come first, since memcmp reads a.size() stars from both arrays.
// This works only while Star holds plain values; a pointer or string inside it would be compared
// by address.
bool SameStars(const std::vector<Star>& a, const std::vector<Star>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Star)) == 0;
}

// The determinism test walks this list and the bounds test has a table of its own. A new shape has
// to be added to both by hand, as nothing here notices one that is left out.
constexpr StarShape kShapes[] = {StarShape::Shell,  StarShape::Spiral, StarShape::Cluster,
                                 StarShape::Tunnel, StarShape::Cloud,  StarShape::Field};

TEST(StarSet, TheSameSeedGivesTheSameStarsAndAnotherSeedOthers) {
    for (StarShape shape : kShapes) {
        SCOPED_TRACE(std::string(ShapeName(shape)));
        const StarSetDescription set = OneLayer(MakeLayer(shape, 500), 42);
        const std::vector<Star> first = GenerateStars(set, 0);
        EXPECT_TRUE(SameStars(first, GenerateStars(set, 0)));
        const std::vector<Star> other = GenerateStars(OneLayer(MakeLayer(shape, 500), 43), 0);
        ASSERT_EQ(other.size(), first.size());
        // One differing star is enough to show that the seed reaches the generator. Both seeds are
        // fixed, so the outcome is the same on every run.
        EXPECT_FALSE(first[0].position == other[0].position);
    }
}

TEST(StarSet, EditingOneLayerLeavesTheOthersStars) {
    StarSetDescription set = OneLayer(MakeLayer(StarShape::Shell, 300));
    set.layers.push_back(MakeLayer(StarShape::Spiral, 300));
    const std::vector<Star> before = GenerateStars(set, 0);
    // Changes both the number of stars and a shape parameter of layer 1. Layer 0 fails the
    // comparison if its stars depend on anything that comes after it in the set.
    set.layers[1].count = 900;
    set.layers[1].params.arms = 5;
    EXPECT_TRUE(SameStars(before, GenerateStars(set, 0)));
}

TEST(StarSet, EveryShapeKeepsItsCountSizesBrightnessAndBounds) {
    // One row per shape: setUp changes just the parameters that the shape's limits are worked out
    // from, and inside judges a single position against those limits.
    struct Case {
        StarShape shape;
        std::function<void(ShapeParams&)> setUp;
        std::function<bool(const Vec3&)> inside;
    };
    auto radial = [](const Vec3& p) { return Length(p); };
    // The limits are worked out by hand from setUp and widened by about 0.01 for float rounding.
    // The shell of radius 50 and thickness 10 reaches from 50 - 5 = 45 to 50 + 5 = 55, hence 44.99
    // and 55.01. Where a shape sets a hole, the hole is the lower limit. The cloud has no upper
    // limit here. The rows hold radial by reference, so it must outlive them.
    const Case cases[] = {
        {StarShape::Shell, [](ShapeParams& s) { s.radius = 50, s.thickness = 10, s.band = 0.5f; },
         [&](const Vec3& p) { return radial(p) >= 44.99f && radial(p) <= 55.01f; }},
        {StarShape::Spiral, [](ShapeParams& s) { s.radius = 40, s.hole = 6, s.arms = 3; },
         [&](const Vec3& p) { return radial(p) >= 5.99f && radial(p) < 60.0f; }},
        {StarShape::Cluster, [](ShapeParams& s) { s.radius = 3, s.hole = 2; },
         [&](const Vec3& p) { return radial(p) >= 1.99f && radial(p) <= 3.0f * 12.3f; }},
        {StarShape::Tunnel, [](ShapeParams& s) { s.radius = 4, s.thickness = 3, s.arms = 4, s.twist = 2; },
         [](const Vec3& p) {
             // Distance from the ring of radius 4 in the xz plane: the tube's wall.
             const float d = std::hypot(std::hypot(p.x, p.z) - 4.0f, p.y);
             // The wall lies at the thickness, 3, give or take a tenth of it: 2.7 to 3.3, widened
             // by 0.01. The point (7, 0, 0) is 7 from the axis, 3 beyond the ring, so d is 3 and
             // it passes.
             return d >= 2.69f && d <= 3.31f;
         }},
        {StarShape::Cloud, [](ShapeParams& s) { s.radius = 30, s.thickness = 5, s.hole = 8, s.clumps = 4; },
         [&](const Vec3& p) { return radial(p) >= 7.99f; }},
        {StarShape::Field, [](ShapeParams& s) { s.radius = 100, s.hole = 10; },
         [&](const Vec3& p) { return radial(p) >= 9.99f && radial(p) <= 100.01f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ShapeName(c.shape)));
        StarLayer layer = MakeLayer(c.shape, 3000);
        c.setUp(layer.params);
        layer.sizeMin = 0.5f;
        layer.sizeMax = 4.0f;
        layer.brightnessMin = 0.1f;
        layer.brightnessMax = 0.9f;
        const std::vector<Star> stars = GenerateStars(OneLayer(layer), 0);
        ASSERT_EQ(stars.size(), 3000u);
        // Stars out of bounds are counted instead of asserted one by one, so a failure tells how
        // many of the 3000 strayed. The assertions in the loop stop the whole test at the first
        // bad star.
        int outside = 0;
        for (const Star& s : stars) {
            // Has to be checked separately: an infinite position would pass the cloud's test,
            // which has a lower limit only.
            ASSERT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
                        std::isfinite(s.position.z));
            ASSERT_GE(s.size, 0.5f);
            ASSERT_LE(s.size, 4.0f);
            // A star's brightness travels in the alpha of its colour, so the brightness range is
            // checked there.
            ASSERT_GE(s.color.a, 0.1f);
            ASSERT_LE(s.color.a, 0.9f);
            ASSERT_GE(s.twinklePhase, 0.0f);
            // 6.2832 lies just above 2π (6.283185...), so a phase that rounds to the float nearest
            // 2π still passes.
            ASSERT_LT(s.twinklePhase, 6.2832f);
            outside += c.inside(s.position) ? 0 : 1;
        }
        EXPECT_EQ(outside, 0);
    }
}

TEST(StarSet, MostStarsAreSmallAndFaintAndAFewBigAndBright) {
    StarLayer layer = MakeLayer(StarShape::Shell, 4000);
    layer.sizeMin = 1.0f;
    layer.sizeMax = 5.0f;
    layer.brightnessMin = 0.0f;
    layer.brightnessMax = 1.0f;
    layer.falloff = 3.0f;
    int big = 0;
    int bright = 0;
    for (const Star& s : GenerateStars(OneLayer(layer), 0)) {
        big += s.size > 3.0f ? 1 : 0;
        bright += s.color.a > 0.5f ? 1 : 0;
    }
    // With falloff 3 a size above the middle needs u^3 > 0.5, u > 0.79: about a fifth of the stars.
    EXPECT_GT(big, 400);
    // The expected number is 0.206 * 4000, about 825, and the limits lie roughly half of that to
    // either side. An even spread would give about 2000 and fail.
    EXPECT_LT(big, 1200);
    // The middle of the brightness range 0 to 1 is 0.5. The lower limit is much looser than for
    // sizes, one star in a hundred, so brightness is not held to the same curve.
    EXPECT_GT(bright, 40);
    EXPECT_LT(bright, 1200);
}

TEST(StarSet, FixedColoursAreDrawnInProportionToTheirWeights) {
    StarLayer layer = MakeLayer(StarShape::Field, 4000);
    // A temperature of 0 selects the entry's own colour. Weights 3 and 1 should make 3 / (3 + 1) =
    // 0.75 of the stars red.
    layer.palette = {{0, {1.0f, 0.0f, 0.0f, 1.0f}, 3}, {0, {0.0f, 0.0f, 1.0f, 1.0f}, 1}};
    int red = 0;
    for (const Star& s : GenerateStars(OneLayer(layer), 0)) {
        // The exact comparison is deliberate: a star takes one palette entry unmixed, and a blend
        // of the two would fail. Alpha is left out because it carries the brightness.
        ASSERT_TRUE((s.color.r == 1.0f && s.color.b == 0.0f) || (s.color.r == 0.0f && s.color.b == 1.0f));
        red += s.color.r == 1.0f ? 1 : 0;
    }
    // With 4000 draws the share's standard deviation is about 0.007, so 0.03 leaves more than four
    // of them: 2880 to 3120 red stars pass.
    EXPECT_NEAR(red / 4000.0, 0.75, 0.03);
}

TEST(StarSet, TemperatureColoursRunFromRedThroughWhiteToBlue) {
    const Color red = StarColorFromTemperature(2500);
    const Color white = StarColorFromTemperature(6500);
    const Color blue = StarColorFromTemperature(25000);
    EXPECT_GT(red.r, red.b + 0.5f);
    EXPECT_NEAR(white.r, 1.0f, 0.03f);
    EXPECT_NEAR(white.g, 1.0f, 0.03f);
    EXPECT_NEAR(white.b, 1.0f, 0.03f);
    EXPECT_GT(blue.b, blue.r + 0.3f);
    // Outside the table the ends hold.
    EXPECT_EQ(StarColorFromTemperature(100), StarColorFromTemperature(1000));
    EXPECT_EQ(StarColorFromTemperature(1e6f), StarColorFromTemperature(40000));
}

// The order matters: the FakeServices base is built before the members, so All() can be called for
// the context, and the context must be declared before the scene that is built from it.
struct TemplateWorld : FakeServices {
    Context context{All()};
    Scene scene{context};
};

// The two layers cover both cases of the template: the disc has its own position, spin and
// twinkle, while the sky keeps the defaults and so has no spin.
StarSetDescription TwoLayers() {
    StarSetDescription set;
    set.name = "galaxy";
    set.position = {1, 2, 3};
    set.rotationDeg = {0, 90, 0};
    StarLayer disc = MakeLayer(StarShape::Spiral, 400);
    disc.name = "disc";
    disc.position = {0, -5, 0};
    disc.spin = {0, 0.02f, 0};
    disc.twinkleSpeed = 2.0f;
    disc.twinkleAmount = 0.3f;
    StarLayer sky = MakeLayer(StarShape::Shell, 200);
    sky.name = "sky";
    set.layers = {disc, sky};
    return set;
}

TEST(StarSet, TheTemplateBuildsAChildPerLayerWithItsFieldAndSpin) {
    TemplateWorld w;
    const StarSetDescription set = TwoLayers();
    const Template t = MakeStarSetTemplate(set);
    EXPECT_EQ(t.name, "galaxy");
    EXPECT_EQ(t.position, (Vec3{1, 2, 3}));

    SceneObject& root = w.scene.Instantiate(t);
    ASSERT_EQ(root.ChildCount(), 2u);
    SceneObject& disc = root.Child(0);
    EXPECT_EQ(disc.Name(), "disc");
    EXPECT_EQ(disc.GetTransform().localPosition, (Vec3{0, -5, 0}));
    const StarField* field = disc.GetComponent<StarField>();
    ASSERT_NE(field, nullptr);
    // Generating the stars again here is a fair comparison only because the same set and layer
    // index give the same bits.
    EXPECT_TRUE(SameStars(field->stars, GenerateStars(set, 0)));
    EXPECT_FLOAT_EQ(field->twinkleSpeed, 2.0f);
    EXPECT_FLOAT_EQ(field->twinkleAmount, 0.3f);
    const RotateXYZ* spin = disc.GetComponent<RotateXYZ>();
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->rotY, 0.02f);
    EXPECT_FALSE(spin->randomStart);

    SceneObject& sky = root.Child(1);
    EXPECT_EQ(sky.Name(), "sky");
    ASSERT_NE(sky.GetComponent<StarField>(), nullptr);
    EXPECT_EQ(sky.GetComponent<StarField>()->stars.size(), 200u);
    EXPECT_EQ(sky.GetComponent<RotateXYZ>(), nullptr) << "a layer without spin stays still";
}

TEST(StarSet, InstantiatingTwiceGivesFreshIndependentCopiesOfTheSameStars) {
    TemplateWorld w;
    const Template t = MakeStarSetTemplate(TwoLayers());

    SceneObject& first = w.scene.Instantiate(t);
    SceneObject& second = w.scene.Instantiate(t);

    EXPECT_NE(&first, &second);
    StarField* a = first.Child(0).GetComponent<StarField>();
    StarField* b = second.Child(0).GetComponent<StarField>();
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_TRUE(SameStars(a->stars, b->stars));
    // Emptying one copy exposes shared storage in either direction: b would lose its stars if the
    // instances shared them, and the third instance would come out empty if they belonged to the
    // template.
    a->stars.clear();
    EXPECT_EQ(b->stars.size(), 400u) << "copies must be independent";
    SceneObject& third = w.scene.Instantiate(t);
    EXPECT_EQ(third.Child(0).GetComponent<StarField>()->stars.size(), 400u)
        << "the template keeps no copy to lose";
}

} // namespace
} // namespace stardrift
