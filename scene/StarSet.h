// Star sets: a plain description of a set of stars (layers, each with a shape, a count, sizes,
// brightness, a colour palette and an optional spin), the seeded generator that turns a layer
// into stars, and the template that builds a set's object tree from them. A layer of shape sky
// is the real sky instead, built from the catalogue (scene/sky/SkyLayer.h).
// Not here: reading descriptions from files (app/starsets/StarSetFiles.h) and drawing (backends/gl).
// Invariant: the same description gives the same stars on every platform and standard library:
// the generator draws from its own PRNG, never from <random>'s distributions.
#pragma once

#include "engine/StarField.h"
#include "engine/Template.h"
#include "platform/Color.h"
#include "platform/Math.h"
#include "scene/StarColor.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stardrift {

enum class StarShape {
    Shell,   // a spherical shell around the layer's origin, optionally with a bright band
    Spiral,  // a flat spiral galaxy in the layer's xz plane, with a central bulge
    Cluster, // a dense globular cluster (Plummer profile) around the layer's origin
    Tunnel,  // a tube around a ring in the layer's xz plane, optionally striped by helices
    Cloud,   // clumps of stretched blobs, nebula-like
    Field,   // uniform in a ball: a sparse deep field
    Sky,     // the real sky over the observer, now: the catalogue's stars at infinity
};

// The shape's name as files write it ("shell"), and back; the second returns false when the
// name is not a shape.
std::string_view ShapeName(StarShape shape);
bool ShapeFromName(std::string_view name, StarShape& shape);

// Which shape parameters a shape reads; the others are ignored by the generator.
enum class ShapeParam {
    Radius,
    Thickness,
    Hole,
    Arms,
    Twist,
    Spread,
    Core,
    Clumps,
    Band,
    BandWidth,
    Wave,
    Waves
};
bool ShapeUses(StarShape shape, ShapeParam param);

// Every length is in scene units around the layer's origin; cameras travel within ~6 of the
// set's origin, so sets keep their stars clear of that space (hole) or far beyond it.
struct ShapeParams {
    float radius = 40.0f;    // shell, field: outer radius; spiral: disc radius; tunnel: ring
                             // radius; cluster: core radius; cloud: spread of the clumps' centres
    float thickness = 10.0f; // shell: depth; spiral: disc height; tunnel: tube radius; cloud: clump size
    float hole = 0.0f;       // spiral, cluster, cloud, field: no star nearer to the origin than this
    int arms = 2;            // spiral: arms; tunnel: helical stripes (0: an even wall)
    float twist = 1.0f;      // spiral: turns of an arm from centre to edge; tunnel: turns per lap
    float spread = 0.3f;     // spiral, tunnel: width of an arm or stripe, 0 (thin) to 1 (even)
    float core = 0.15f;      // spiral: fraction of the stars in the bulge
    int clumps = 6;          // cloud: number of blobs
    float band = 0.0f;       // shell: fraction of the stars in a band along the xz plane
    float bandWidth = 10.0f; // shell: the band's half width, degrees
    float wave = 0.0f;       // tunnel: height of the ring's vertical waves
    int waves = 0;           // tunnel: number of waves along the ring
};

// One colour of a palette: a star temperature (kelvin > 0; stars drawn from it vary a little
// around it) or, when kelvin is 0, a fixed colour. Entries are drawn in proportion to weight.
struct PaletteEntry {
    float kelvin = 0.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float weight = 1.0f;
};

// What a sky layer shows besides the catalogue's stars, and how fast it turns.
struct SkyOptions {
    bool lines = false;          // the constellations' figures
    bool milkyWay = true;        // the Milky Way's glow
    float timeLapse = 1.0f;      // the sky turns this many times its true rate (SkyClock)
    float magnitudeLimit = 6.5f; // stars fainter than this are left out
};

// One child of a set: its own object, StarField and, when spin is not zero, RotateXYZ.
struct StarLayer {
    std::string name;
    StarShape shape = StarShape::Shell;
    std::uint32_t count = 0;
    ShapeParams params;
    Vec3 position;    // relative to the set
    Vec3 rotationDeg; // Euler degrees, relative to the set
    Vec3 spin;        // RotateXYZ's degrees per frame about the layer's own axes
    bool randomStart = false;
    float sizeMin = 1.0f; // pixels at 1080 px height
    float sizeMax = 3.0f;
    float brightnessMin = 0.2f; // the star colour's alpha
    float brightnessMax = 1.0f;
    // How much rarer big, bright stars are than small, faint ones: 1 spreads them evenly, 3 makes
    // most stars faint with a few bright ones.
    float falloff = 3.0f;
    std::vector<PaletteEntry> palette;
    float twinkleSpeed = 1.0f;
    float twinkleAmount = 0.0f;
    SkyOptions sky; // shape sky only
};

struct StarSetDescription {
    std::string name;
    std::uint64_t seed = 1;
    Vec3 position;    // where the set is instantiated
    Vec3 rotationDeg; // Euler degrees
    std::vector<StarLayer> layers;
    // The catalogue's folder (assets/sky) that sky layers read when the set is built.
    std::filesystem::path skyDir;
};

// The stars of layer layerIndex of set, in the layer's own space. Deterministic in (set.seed,
// layerIndex, the layer); other layers do not affect it, so editing one layer keeps the others.
// None for a sky layer: its stars come from the catalogue when the template is built.
std::vector<Star> GenerateStars(const StarSetDescription& set, std::size_t layerIndex);

// A template named after the set, at its position and rotation, whose build adds one child per
// layer (named after it, placed and turned as it says) with a StarField holding the layer's
// stars and its twinkle, and a RotateXYZ with its spin when the spin is not zero. The stars are
// generated at each build and belong to the copy alone: keeping them for every set ever shown
// would grow memory with every switch, and a build takes only milliseconds. A sky layer's child
// is filled by BuildSkyLayer instead (catalogue, glow, lines and the turn of the sky).
Template MakeStarSetTemplate(const StarSetDescription& set);

} // namespace stardrift
