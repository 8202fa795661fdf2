// Star sets: see StarSet.h. Each layer draws from its own splitmix64 stream, seeded from the
// set's seed and the layer's index, and every star takes its draws in a fixed order.
#include "scene/StarSet.h"

#include "engine/SceneObject.h"
#include "scene/RotateXYZ.h"
#include "scene/sky/SkyLayer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stardrift {
namespace {

// Generates star sets from descriptions and wraps them as templates that build scene objects.
// MakeStarSetTemplate keeps a copy of the description; when built, it adds one child per layer and
// fills it through GenerateStars, or hands a sky layer to BuildSkyLayer. GenerateStars takes a
// position from the layer's shape function, then size, brightness, colour and twinkle phase, all
// from one random stream. The stream is sequential, so adding, removing or reordering a draw
// changes the stars that follow it, and with them the look of existing sets.
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// splitmix64: tiny, fast, and the same on every platform.
class StarRandom {
public:
    explicit StarRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. These
        // constants are part of every set's look.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1), 24 bits: every value is exact in a float.
    float Unit() { return static_cast<float>(Next() >> 40) * 0x1p-24f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // Standard normal (Box-Muller, one of the pair).
    float Gauss() {
        const float u = 1.0f - Unit(); // (0, 1]: the logarithm stays finite
        const float v = Unit();
        // Two draws are used per call and the pair's other value is dropped, so no hidden state
        // carries over between calls. The smallest u is 2^-24, which bounds the result to about
        // 5.8 either way.
        return std::sqrt(-2.0f * std::log(u)) * std::cos(kTwoPi * v);
    }
    // Uniform on the unit sphere.
    Vec3 Direction() {
        // A uniform height with a uniform angle covers the sphere evenly, since slices of equal
        // height have equal area. The height becomes the y component of the result.
        const float z = 2.0f * Unit() - 1.0f;
        const float phi = kTwoPi * Unit();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return {r * std::cos(phi), z, r * std::sin(phi)};
    }

private:
    std::uint64_t state_;
};

std::uint64_t LayerSeed(std::uint64_t seed, std::size_t layerIndex) {
    // Adding 1 makes layer 0 mix in the constant too. A layer's stars depend on its index, so
    // editing one layer leaves the others alone, while reordering layers changes them.
    StarRandom mix(seed ^ (0xD1B54A32D192ED03ull * (static_cast<std::uint64_t>(layerIndex) + 1)));
    return mix.Next();
}

// Draws up to a few times until the point clears the hole, then pushes the last one out to it.
template <typename F> Vec3 OutsideHole(float hole, F&& draw) {
    Vec3 p;
    // Retries consume further draws, so a changed hole also moves later stars. A hole of 0 accepts
    // the first point.
    for (int attempt = 0; attempt < 8; ++attempt) {
        p = draw();
        if (Length(p) >= hole) {
            return p;
        }
    }
    const float len = Length(p);
    // With a hole of 2, a last point at distance 0.5 is scaled by 4. A point at the very centre
    // has no direction to scale, so it goes to the x axis.
    return len > 0.0f ? p * (hole / len) : Vec3{hole, 0.0f, 0.0f};
}

Vec3 ShellPoint(const ShapeParams& s, StarRandom& rng) {
    Vec3 dir;
    // The band value is the share of stars near the equator: 0.3 sends about 30 percent there and
    // spreads the rest over the sphere.
    if (rng.Unit() < s.band) {
        // The band width is a standard deviation in degrees; the clamp stops a far draw from
        // passing a pole.
        const float lat = std::clamp(rng.Gauss() * s.bandWidth * kDegToRad, -kPi / 2, kPi / 2);
        const float lon = kTwoPi * rng.Unit();
        dir = {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    } else {
        dir = rng.Direction();
    }
    // A radius of 10 and a thickness of 2 give distances from 9 to 11. The lower bound of 0
    // matters once the thickness exceeds twice the radius.
    return dir * std::max(0.0f, s.radius + (rng.Unit() - 0.5f) * s.thickness);
}

Vec3 SpiralPoint(const ShapeParams& s, StarRandom& rng) {
    const float radius = s.radius;
    if (rng.Unit() < s.core) {
        const float bulge = radius * 0.08f;
        // Braces evaluate their items from left to right, which fixes the order of the three
        // draws; ordinary call arguments would not.
        return Vec3{rng.Gauss(), rng.Gauss() * 0.6f, rng.Gauss()} * bulge;
    }
    // An exponential disc, cut at the radius (inverse of its distribution function).
    const float scale = radius / 3.5f;
    const float cut = 1.0f - std::exp(-radius / scale);
    // The ratio of radius to scale is 3.5, so cut is about 0.97. A draw of 0 gives the centre, 0.5
    // gives about 0.19 of the radius, and draws near 1 approach the radius itself.
    float r = -scale * std::log(1.0f - rng.Unit() * cut);
    r = std::max(0.0f, r + rng.Gauss() * radius * 0.02f);
    const int arm = std::min(s.arms - 1, static_cast<int>(rng.Unit() * static_cast<float>(s.arms)));
    const float armSpacing = kTwoPi / static_cast<float>(s.arms);
    // The twist counts whole turns from centre to rim, so 0.5 swings an arm by half a turn. The
    // spread is relative to the gap between arms: 1 gives a standard deviation of half that gap.
    const float angle = static_cast<float>(arm) * armSpacing + s.twist * kTwoPi * (r / radius) +
                        rng.Gauss() * s.spread * armSpacing * 0.5f;
    // The disc thins outwards, down to 40 percent of its central height at the rim and beyond.
    const float height = rng.Gauss() * s.thickness * 0.5f * (1.0f - 0.6f * std::min(1.0f, r / radius));
    return {r * std::cos(angle), height, r * std::sin(angle)};
}

Vec3 ClusterPoint(const ShapeParams& s, StarRandom& rng) {
    // Plummer profile: the radius enclosing a mass fraction m, m at most 0.99 so the tail stays
    // within about twelve core radii.
    const float m = 1e-6f + rng.Unit() * 0.99f;
    // For m = 0.5 the root is about 0.77 and r about 1.3 times the radius, so roughly half the
    // stars lie within that distance. An m of 1 would divide by zero.
    const float r = s.radius / std::sqrt(std::pow(m, -2.0f / 3.0f) - 1.0f);
    return rng.Direction() * r;
}

Vec3 TunnelPoint(const ShapeParams& s, StarRandom& rng) {
    const float phi = kTwoPi * rng.Unit();
    const float waves = static_cast<float>(s.waves);
    // The centre line is a ring that rises and falls; its ends meet when waves is a whole number.
    const Vec3 centre{s.radius * std::cos(phi), s.wave * std::sin(waves * phi), s.radius * std::sin(phi)};
    // This is the derivative of the centre line by phi. With outward and side it gives a frame in
    // which the tube's cross-section stays square to the line.
    const Vec3 tangent{-s.radius * std::sin(phi), s.wave * waves * std::cos(waves * phi),
                       s.radius * std::cos(phi)};
    const Vec3 outward{std::cos(phi), 0.0f, std::sin(phi)}; // at right angles to the tangent
    Vec3 side = Cross(tangent, outward);
    const float sideLength = Length(side);
    side = sideLength > 0.0f ? side * (1.0f / sideLength) : Vec3{0.0f, 1.0f, 0.0f};
    float around;
    if (s.arms > 0) {
        const int stripe = std::min(s.arms - 1, static_cast<int>(rng.Unit() * static_cast<float>(s.arms)));
        const float spacing = kTwoPi / static_cast<float>(s.arms);
        // The stripes wind around the tube along the ring. They join up at the seam when twist
        // times arms is whole: with 3 stripes and a twist of 1/3, each runs into its neighbour.
        around =
            static_cast<float>(stripe) * spacing + s.twist * phi + rng.Gauss() * s.spread * spacing * 0.5f;
    } else {
        around = kTwoPi * rng.Unit();
    }
    // Distances run from 0.9 to 1.1 times the thickness, leaving the tube hollow.
    const float distance = s.thickness * (0.9f + 0.2f * rng.Unit());
    return centre + (outward * std::cos(around) + side * std::sin(around)) * distance;
}

// One stretched and turned Gaussian blob of a cloud. The scale holds standard deviations along the
// blob's own axes, and the weight is a relative share of the stars, not normalised.
struct Clump {
    Vec3 centre;
    Vec3 scale;
    Quat turn;
    float weight;
};

std::vector<Clump> MakeClumps(const ShapeParams& s, StarRandom& rng) {
    // At least one clump must exist, because CloudPoint takes the last one as its fallback.
    std::vector<Clump> clumps(static_cast<std::size_t>(std::max(1, s.clumps)));
    const float inner = std::min(s.hole, s.radius);
    for (Clump& c : clumps) {
        // The cube root keeps centres from crowding the middle: with no hole, half of them lie
        // beyond 0.79 of the radius.
        const float r = inner + (s.radius - inner) * std::cbrt(rng.Unit());
        c.centre = rng.Direction() * r;
        c.scale = Vec3{rng.Range(0.4f, 1.4f), rng.Range(0.3f, 1.0f), rng.Range(0.4f, 1.4f)} * s.thickness;
        // Drawn one by one: the order of a call's arguments is the compiler's choice. The axis
        // comes first, as GCC has always drawn it, so every set keeps its look.
        const Vec3 axis = rng.Direction();
        const float angle = rng.Range(0.0f, 360.0f);
        c.turn = Quat::AngleAxis(angle, axis);
        c.weight = rng.Range(0.3f, 1.3f);
    }
    return clumps;
}

Vec3 CloudPoint(const std::vector<Clump>& clumps, float totalWeight, StarRandom& rng) {
    float pick = rng.Unit() * totalWeight;
    // With weights 0.5, 1.0 and 0.5, a pick of 1.2 passes the first, leaving 0.7, and stops at the
    // second. The last clump stands in if rounding lets the pick outrun the weights.
    const Clump* chosen = &clumps.back();
    for (const Clump& c : clumps) {
        if (pick < c.weight) {
            chosen = &c;
            break;
        }
        pick -= c.weight;
    }
    const Vec3 local{rng.Gauss() * chosen->scale.x, rng.Gauss() * chosen->scale.y,
                     rng.Gauss() * chosen->scale.z};
    // The order counts: stretch along the blob's own axes, turn, then shift to the centre.
    return chosen->centre + chosen->turn * local;
}

Vec3 FieldPoint(const ShapeParams& s, StarRandom& rng) {
    // Uniform in volume between the hole and the radius.
    const float inner = std::min(s.hole, s.radius);
    const float inner3 = inner * inner * inner;
    const float outer3 = s.radius * s.radius * s.radius;
    // With a hole of 1 and a radius of 2, a draw of 0.5 gives the cube root of 4.5, about 1.65,
    // which splits the volume in half.
    const float r = std::cbrt(inner3 + rng.Unit() * (outer3 - inner3));
    return rng.Direction() * r;
}

} // namespace

// ShapeFromName compares against these strings, so changing one also changes which names it
// accepts.
std::string_view ShapeName(StarShape shape) {
    switch (shape) {
    case StarShape::Shell:
        return "shell";
    case StarShape::Spiral:
        return "spiral";
    case StarShape::Cluster:
        return "cluster";
    case StarShape::Tunnel:
        return "tunnel";
    case StarShape::Cloud:
        return "cloud";
    case StarShape::Field:
        return "field";
    case StarShape::Sky:
        return "sky";
    }
    return "shell";
}

bool ShapeFromName(std::string_view name, StarShape& shape) {
    // A new shape must be listed here to be found by name. The comparison is exact, and an unknown
    // name leaves the output untouched.
    for (StarShape s : {StarShape::Shell, StarShape::Spiral, StarShape::Cluster, StarShape::Tunnel,
                        StarShape::Cloud, StarShape::Field, StarShape::Sky}) {
        if (ShapeName(s) == name) {
            shape = s;
            return true;
        }
    }
    return false;
}

// Mirrors what generation reads for each shape, so the two must change together. The hole of a
// spiral, cluster or cloud is read in GenerateStars, not in the point function.
bool ShapeUses(StarShape shape, ShapeParam param) {
    using P = ShapeParam;
    switch (shape) {
    case StarShape::Shell:
        return param == P::Radius || param == P::Thickness || param == P::Band || param == P::BandWidth;
    case StarShape::Spiral:
        return param == P::Radius || param == P::Thickness || param == P::Hole || param == P::Arms ||
               param == P::Twist || param == P::Spread || param == P::Core;
    case StarShape::Cluster:
        return param == P::Radius || param == P::Hole;
    case StarShape::Tunnel:
        return param == P::Radius || param == P::Thickness || param == P::Arms || param == P::Twist ||
               param == P::Spread || param == P::Wave || param == P::Waves;
    case StarShape::Cloud:
        return param == P::Radius || param == P::Thickness || param == P::Hole || param == P::Clumps;
    case StarShape::Field:
        return param == P::Radius || param == P::Hole;
    case StarShape::Sky:
        return false; // the catalogue places its stars
    }
    return false;
}

std::vector<Star> GenerateStars(const StarSetDescription& set, std::size_t layerIndex) {
    std::vector<Star> stars;
    if (layerIndex >= set.layers.size() || set.layers[layerIndex].shape == StarShape::Sky) {
        return stars;
    }
    const StarLayer& layer = set.layers[layerIndex];
    StarRandom rng(LayerSeed(set.seed, layerIndex));
    const ShapeParams& s = layer.params;

    std::vector<Clump> clumps;
    float clumpWeight = 0.0f;
    if (layer.shape == StarShape::Cloud) {
        // The clumps use the same stream ahead of the stars, so changing their number moves the
        // stars as well.
        clumps = MakeClumps(s, rng);
        for (const Clump& c : clumps) {
            clumpWeight += c.weight;
        }
    }
    float paletteWeight = 0.0f;
    for (const PaletteEntry& e : layer.palette) {
        // Negative weights count as 0, here and in the pick below, so such an entry is never
        // reached by its weight.
        paletteWeight += std::max(0.0f, e.weight);
    }

    // The count influences no draw, so raising it keeps the earlier stars as they were and appends
    // new ones.
    stars.resize(layer.count);
    for (Star& star : stars) {
        switch (layer.shape) {
        case StarShape::Shell:
            star.position = ShellPoint(s, rng);
            break;
        case StarShape::Spiral:
            star.position = OutsideHole(s.hole, [&] { return SpiralPoint(s, rng); });
            break;
        case StarShape::Cluster:
            star.position = OutsideHole(s.hole, [&] { return ClusterPoint(s, rng); });
            break;
        case StarShape::Tunnel:
            star.position = TunnelPoint(s, rng);
            break;
        case StarShape::Cloud:
            star.position = OutsideHole(s.hole, [&] { return CloudPoint(clumps, clumpWeight, rng); });
            break;
        case StarShape::Field:
        case StarShape::Sky:
            star.position = FieldPoint(s, rng);
            break;
        }

        // Most stars small and faint, a few big and bright; brightness mostly follows size.
        const float falloff = std::max(1.0f, layer.falloff);
        // With a falloff of 3, a draw of 0.5 gives 0.125, an eighth of the way from smallest to
        // largest. Values below 1 act as 1, a uniform spread.
        const float t = std::pow(rng.Unit(), falloff);
        // The separate draw lets two stars of equal size differ in brightness.
        const float tb = std::min(1.0f, 0.65f * t + 0.35f * std::pow(rng.Unit(), falloff));
        star.size = layer.sizeMin + (layer.sizeMax - layer.sizeMin) * t;
        const float brightness = layer.brightnessMin + (layer.brightnessMax - layer.brightnessMin) * tb;

        Color color{1.0f, 1.0f, 1.0f, 1.0f};
        if (paletteWeight > 0.0f) {
            float pick = rng.Unit() * paletteWeight;
            const PaletteEntry* entry = &layer.palette.back();
            for (const PaletteEntry& e : layer.palette) {
                if (pick < e.weight) {
                    entry = &e;
                    break;
                }
                pick -= std::max(0.0f, e.weight);
            }
            // Temperatures vary by a few percent around their entry, so a palette of three
            // stops still gives every star its own tint.
            const float jitter = rng.Gauss();
            // The jitter is drawn even for an entry with a fixed colour, so both kinds use the
            // same number of draws. At 6000 K a jitter of 1 gives 6360 K.
            color = entry->kelvin > 0.0f ? StarColorFromTemperature(entry->kelvin * (1.0f + 0.06f * jitter))
                                         : entry->color;
        }
        // Alpha carries the brightness and replaces any alpha from the palette.
        color.a = brightness;
        star.color = color;
        star.twinklePhase = kTwoPi * rng.Unit();
    }
    return stars;
}

Template MakeStarSetTemplate(const StarSetDescription& set) {
    // The build function shares this constant copy, so it can run long after the caller's
    // description has changed or gone.
    auto description = std::make_shared<const StarSetDescription>(set);
    Template t;
    t.name = set.name;
    t.position = set.position;
    t.rotation = Quat::Euler(set.rotationDeg);
    t.build = [description](SceneObject& root) {
        const std::vector<StarLayer>& layers = description->layers;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const StarLayer& layer = layers[i];
            SceneObject& child = root.AddChild(layer.name);
            child.GetTransform().localPosition = layer.position;
            child.GetTransform().localRotation = Quat::Euler(layer.rotationDeg);
            if (layer.shape == StarShape::Sky) {
                BuildSkyLayer(child, layer, description->skyDir);
                // A sky layer gets neither the star field nor the spin set up below.
                continue;
            }
            StarField& field = child.AddComponent<StarField>();
            // The stream is seeded afresh on each build, so repeated builds give identical stars.
            field.stars = GenerateStars(*description, i);
            field.twinkleSpeed = layer.twinkleSpeed;
            field.twinkleAmount = layer.twinkleAmount;
            // Without a spin no rotation component is added, so randomStart has no effect on such
            // a layer.
            if (layer.spin != Vec3{}) {
                RotateXYZ& spin = child.AddComponent<RotateXYZ>();
                spin.rotX = layer.spin.x;
                spin.rotY = layer.spin.y;
                spin.rotZ = layer.spin.z;
                spin.randomStart = layer.randomStart;
            }
        }
    };
    return t;
}

} // namespace stardrift
