// Star-set and camera-path files: see StarSetFiles.h. What a file may say, key by key; the
// strict reading of values (JsonChecks.h) and the folder loading (JsonFolder.h) are shared.
#include "app/starsets/StarSetFiles.h"

#include "app/starsets/JsonChecks.h"
#include "app/starsets/JsonFolder.h"
#include "backends/os/OsServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace stardrift {
namespace {

namespace fs = std::filesystem;
using namespace json_checks;

// Turns hand-written JSON into star-set templates and looped camera paths. The load functions hand
// a parse function and an add function to LoadFolder, built-in folder first, and the parse
// functions wrap strict readers that walk the document key by key. Those readers report a problem
// by exception: the code after a Fail or FailValue relies on not being reached, and ParseStarSet
// and ParseCameraPath turn the exception into a Failure. Look values flow downwards, from the
// LayerLook defaults to the set and from the set to each layer.
constexpr std::size_t kMaxLayers = 16;
constexpr std::size_t kMaxPaletteEntries = 64;
constexpr std::size_t kMaxWaypoints = 256;

// What layers take from the set when they do not say: sizes, brightness, palette, twinkle.
struct LayerLook {
    // These defaults hold only where neither the set nor the layer gives the key.
    float sizeMin = 0.8f;
    float sizeMax = 3.0f;
    float brightnessMin = 0.15f;
    float brightnessMax = 1.0f;
    float falloff = 3.0f;
    // Weights need not add up to 1: these five total 12, and ReadPalette checks no sum either.
    std::vector<PaletteEntry> palette{
        {3400, {}, 2}, {4800, {}, 3}, {5900, {}, 4}, {7500, {}, 2}, {12000, {}, 1}};
    float twinkleSpeed = 1.0f;
    float twinkleAmount = 0.2f;
};

// Gives a complete new palette or fails; one bad entry refuses the whole list, and with it the
// file.
std::vector<PaletteEntry> ReadPalette(const json& v, const std::string& key) {
    if (!v.is_array() || v.empty() || v.size() > kMaxPaletteEntries) {
        FailValue(key, v, "a list of 1 to " + std::to_string(kMaxPaletteEntries) + " colours");
    }
    std::vector<PaletteEntry> palette;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The path a message shows, such as layers[0].palette[2] for the third entry of the first
        // layer's palette.
        const std::string at = key + "[" + std::to_string(i) + "]";
        const json& e = v[i];
        if (!e.is_object()) {
            FailValue(at, e, "{\"kelvin\": K} or {\"color\": [r, g, b]}, with an optional \"weight\"");
        }
        CheckKeys(e, at + ".", {"kelvin", "color", "weight"});
        const bool hasKelvin = e.contains("kelvin");
        // Equal means both keys are there or neither is, so this one test catches both mistakes
        // and hasKelvin then tells which message fits.
        if (hasKelvin == e.contains("color")) {
            Fail(
                Quoted(at) +
                (hasKelvin ? " has both \"kelvin\" and \"color\"" : " has neither \"kelvin\" nor \"color\"") +
                ", expected one of them");
        }
        PaletteEntry entry;
        if (hasKelvin) {
            entry.kelvin = static_cast<float>(ReadNumber(e["kelvin"], at + ".kelvin", 1000, 40000));
        } else {
            const json& c = e["color"];
            const std::string ck = at + ".color";
            const std::string expected = "[r, g, b] with each from 0 to 1";
            if (!c.is_array() || c.size() != 3) {
                FailValue(ck, c, expected);
            }
            std::array<float, 3> rgb{};
            for (std::size_t j = 0; j < 3; ++j) {
                // The type test comes first because get<double> on a string would throw the
                // library's own exception, and the message would no longer name the key. The
                // message quotes the whole colour rather than the one bad component.
                if (!c[j].is_number() || !(c[j].get<double>() >= 0.0 && c[j].get<double>() <= 1.0)) {
                    FailValue(ck, c, expected);
                }
                rgb[j] = c[j].get<float>();
            }
            // A file cannot set alpha; it is fixed at 1 here.
            entry.color = {rgb[0], rgb[1], rgb[2], 1.0f};
        }
        // The lower bound keeps a weight above zero, so an entry cannot be switched off by its
        // weight; it has to be left out of the list.
        if (e.contains("weight")) {
            entry.weight = static_cast<float>(ReadNumber(e["weight"], at + ".weight", 0.001, 1000));
        }
        palette.push_back(entry);
    }
    return palette;
}

// Reads the look keys of object (the set or a layer) over base.
LayerLook ReadLook(const json& object, const std::string& prefix, LayerLook look) {
    // look is a by-value copy of the base, so a key that is absent keeps the base's value and the
    // caller's own LayerLook stays unchanged for the next layer.
    if (object.contains("size")) {
        std::tie(look.sizeMin, look.sizeMax) = ReadRange(object["size"], prefix + "size", 0.1, 64);
    }
    if (object.contains("brightness")) {
        std::tie(look.brightnessMin, look.brightnessMax) =
            ReadRange(object["brightness"], prefix + "brightness", 0, 1);
    }
    if (object.contains("falloff")) {
        look.falloff = static_cast<float>(ReadNumber(object["falloff"], prefix + "falloff", 1, 10));
    }
    if (object.contains("palette")) {
        // The palette is replaced whole, not merged: a layer naming one colour has just that one,
        // whatever the set lists.
        look.palette = ReadPalette(object["palette"], prefix + "palette");
    }
    if (object.contains("twinkle")) {
        const json& t = object["twinkle"];
        const std::string key = prefix + "twinkle";
        if (!t.is_object()) {
            FailValue(key, t, "{\"speed\": radians per second, \"amount\": 0 to 1}");
        }
        CheckKeys(t, key + ".", {"speed", "amount"});
        // Unlike the palette, twinkle merges by part: with speed 2 in the set and only amount 0.5
        // in the layer, the layer gets speed 2 and amount 0.5.
        if (t.contains("speed")) {
            look.twinkleSpeed = static_cast<float>(ReadNumber(t["speed"], key + ".speed", 0, 20));
        }
        if (t.contains("amount")) {
            look.twinkleAmount = static_cast<float>(ReadNumber(t["amount"], key + ".amount", 0, 1));
        }
    }
    return look;
}

// Ties a key in the file to the parameter it sets, so ReadLayer can check and read the shape keys
// in one loop.
struct ShapeKey {
    std::string_view key;
    ShapeParam param;
};
// A new parameter needs a row here, its name in ReadLayer's key list and a case in ReadShapeParam.
// ReadLayer goes through the rows in this order, so the first one that does not fit is the one
// reported.
constexpr std::array<ShapeKey, 12> kShapeKeys{{
    {"radius", ShapeParam::Radius},
    {"thickness", ShapeParam::Thickness},
    {"hole", ShapeParam::Hole},
    {"arms", ShapeParam::Arms},
    {"twist", ShapeParam::Twist},
    {"spread", ShapeParam::Spread},
    {"core", ShapeParam::Core},
    {"clumps", ShapeParam::Clumps},
    {"band", ShapeParam::Band},
    {"bandWidth", ShapeParam::BandWidth},
    {"wave", ShapeParam::Wave},
    {"waves", ShapeParam::Waves},
}};

// Holds the range of each parameter and writes the one field it belongs to; the others keep their
// ShapeParams defaults. The caller has already asked ShapeUses whether the shape takes the
// parameter. There is no default case, so an enumerator without a case would leave p as it was.
void ReadShapeParam(const json& v, const std::string& key, StarShape shape, ShapeParam param,
                    ShapeParams& p) {
    switch (param) {
    case ShapeParam::Radius:
        p.radius = static_cast<float>(ReadNumber(v, key, 0.01, 1000));
        break;
    case ShapeParam::Thickness:
        p.thickness = static_cast<float>(ReadNumber(v, key, 0, 1000));
        break;
    case ShapeParam::Hole:
        p.hole = static_cast<float>(ReadNumber(v, key, 0, 1000));
        break;
    case ShapeParam::Arms:
        // A spiral needs at least one arm; for another shape that takes this key, 0 is accepted as
        // well.
        p.arms = static_cast<int>(ReadWhole(v, key, shape == StarShape::Spiral ? 1 : 0, 16));
        break;
    case ShapeParam::Twist:
        p.twist = static_cast<float>(ReadNumber(v, key, -20, 20));
        break;
    case ShapeParam::Spread:
        p.spread = static_cast<float>(ReadNumber(v, key, 0, 1));
        break;
    case ShapeParam::Core:
        p.core = static_cast<float>(ReadNumber(v, key, 0, 1));
        break;
    case ShapeParam::Clumps:
        p.clumps = static_cast<int>(ReadWhole(v, key, 1, 256));
        break;
    case ShapeParam::Band:
        p.band = static_cast<float>(ReadNumber(v, key, 0, 1));
        break;
    case ShapeParam::BandWidth:
        p.bandWidth = static_cast<float>(ReadNumber(v, key, 0.1, 90));
        break;
    case ShapeParam::Wave:
        p.wave = static_cast<float>(ReadNumber(v, key, 0, 1000));
        break;
    case ShapeParam::Waves:
        p.waves = static_cast<int>(ReadWhole(v, key, 0, 64));
        break;
    }
}

// The keys only a sky layer takes, and those it takes with the other shapes.
constexpr std::array<std::string_view, 4> kSkyKeys{"lines", "milkyWay", "timeLapse", "magnitude"};
// Position, rotation, spin and count are not among these, so a sky layer that gives one of them is
// refused.
constexpr std::array<std::string_view, 3> kSkyAlsoKeys{"name", "shape", "twinkle"};

bool ReadFlag(const json& v, const std::string& key) {
    if (!v.is_boolean()) {
        FailValue(key, v, "true or false");
    }
    return v.get<bool>();
}

// A sky layer: the catalogue places, sizes and colours its stars, so only its own options and
// the twinkle apply; any other layer key is refused by name.
StarLayer ReadSkyLayer(const json& v, StarLayer layer, const std::string& prefix, const LayerLook& setLook) {
    // ReadLayer has already run CheckKeys, so this loop is about keys that are known but belong to
    // the other shapes, such as "count" or "radius".
    for (const auto& [key, value] : v.items()) {
        const bool own = std::find(kSkyKeys.begin(), kSkyKeys.end(), key) != kSkyKeys.end() ||
                         std::find(kSkyAlsoKeys.begin(), kSkyAlsoKeys.end(), key) != kSkyAlsoKeys.end();
        if (!own) {
            Fail(Quoted(prefix + key) + " does not apply to shape \"sky\"");
        }
    }
    // A reference into layer, so the options read below land in the layer that is returned.
    SkyOptions& sky = layer.sky;
    if (v.contains("lines")) {
        sky.lines = ReadFlag(v["lines"], prefix + "lines");
    }
    if (v.contains("milkyWay")) {
        sky.milkyWay = ReadFlag(v["milkyWay"], prefix + "milkyWay");
    }
    if (v.contains("timeLapse")) {
        sky.timeLapse = static_cast<float>(ReadNumber(v["timeLapse"], prefix + "timeLapse", -10000, 10000));
    }
    if (v.contains("magnitude")) {
        sky.magnitudeLimit = static_cast<float>(ReadNumber(v["magnitude"], prefix + "magnitude", -1.5, 8));
    }
    // The loop above refused size, brightness, falloff and palette in v, so twinkle is the only
    // look key the layer itself can change. Only the two twinkle values are taken over; the rest
    // of the look is dropped.
    const LayerLook look = ReadLook(v, prefix, setLook);
    layer.twinkleSpeed = look.twinkleSpeed;
    layer.twinkleAmount = look.twinkleAmount;
    // layer.count was never read and keeps StarLayer's own default, which ReadStarSet still adds
    // to its total.
    return layer;
}

// Reads one layer in a fixed order: key names, name, shape, then what depends on the shape. index
// serves the messages and the default name. setLook is the base for this layer alone, so layers do
// not inherit from each other.
StarLayer ReadLayer(const json& v, std::size_t index, const LayerLook& setLook) {
    const std::string key = "layers[" + std::to_string(index) + "]";
    const std::string prefix = key + ".";
    if (!v.is_object()) {
        FailValue(key, v, "an object with \"shape\" and \"count\"");
    }
    // This is the union of the keys of all shapes, because the shape is not known yet; keys that
    // do not suit it are refused further down.
    CheckKeys(v, prefix,
              {"name",      "shape",      "count",   "position", "rotation", "spin",      "randomStart",
               "size",      "brightness", "falloff", "palette",  "twinkle",  "radius",    "thickness",
               "hole",      "arms",       "twist",   "spread",   "core",     "clumps",    "band",
               "bandWidth", "wave",       "waves",   "lines",    "milkyWay", "timeLapse", "magnitude"});
    StarLayer layer;
    // The number counts from 0, like the index in messages: an unnamed first layer is "layer0".
    layer.name = v.contains("name") ? ReadName(v["name"], prefix + "name") : "layer" + std::to_string(index);
    if (!v.contains("shape")) {
        Fail(Quoted(prefix + "shape") + " is missing");
    }
    const json& shape = v["shape"];
    // ShapeFromName writes layer.shape when it knows the name. The string test must come first,
    // since get_ref throws on a value of another type.
    if (!shape.is_string() || !ShapeFromName(shape.get_ref<const std::string&>(), layer.shape)) {
        FailValue(prefix + "shape", shape, "one of shell, spiral, cluster, tunnel, cloud, field, sky");
    }
    if (layer.shape == StarShape::Sky) {
        // Leaves before the count check, as a sky layer has no count key. The name and shape
        // already read travel along in layer.
        return ReadSkyLayer(v, std::move(layer), prefix, setLook);
    }
    // The counterpart of the loop in ReadSkyLayer: here the sky's own keys are refused for every
    // other shape.
    for (std::string_view skyKey : kSkyKeys) {
        if (v.contains(skyKey)) {
            Fail(Quoted(prefix + std::string(skyKey)) + " does not apply to shape " +
                 Quoted(ShapeName(layer.shape)));
        }
    }
    if (!v.contains("count")) {
        Fail(Quoted(prefix + "count") + " is missing");
    }
    // The upper bound of 1000000 fits 32 bits, so the cast loses nothing.
    layer.count = static_cast<std::uint32_t>(ReadWhole(v["count"], prefix + "count", 1, kMaxStarSetCount));
    for (const ShapeKey& sk : kShapeKeys) {
        if (!v.contains(sk.key)) {
            continue;
        }
        const std::string paramKey = prefix + std::string(sk.key);
        // A parameter the shape does not take is an error rather than ignored, so the writer
        // learns that the key would have no effect.
        if (!ShapeUses(layer.shape, sk.param)) {
            Fail(Quoted(paramKey) + " does not apply to shape " + Quoted(ShapeName(layer.shape)));
        }
        ReadShapeParam(v[sk.key], paramKey, layer.shape, sk.param, layer.params);
    }
    if (v.contains("position")) {
        layer.position = ReadVec3(v["position"], prefix + "position", 10000);
    }
    if (v.contains("rotation")) {
        layer.rotationDeg = ReadVec3(v["rotation"], prefix + "rotation", 3600);
    }
    if (v.contains("spin")) {
        layer.spin = ReadVec3(v["spin"], prefix + "spin", 45);
    }
    if (v.contains("randomStart")) {
        if (!v["randomStart"].is_boolean()) {
            FailValue(prefix + "randomStart", v["randomStart"], "true or false");
        }
        layer.randomStart = v["randomStart"].get<bool>();
    }
    // With size [1, 2] in the set, a layer without the key gets 1 and 2; a layer saying [3, 5]
    // gets its own range and leaves the next one at [1, 2].
    const LayerLook look = ReadLook(v, prefix, setLook);
    layer.sizeMin = look.sizeMin;
    layer.sizeMax = look.sizeMax;
    layer.brightnessMin = look.brightnessMin;
    layer.brightnessMax = look.brightnessMax;
    layer.falloff = look.falloff;
    layer.palette = look.palette;
    layer.twinkleSpeed = look.twinkleSpeed;
    layer.twinkleAmount = look.twinkleAmount;
    return layer;
}

// Reads a whole set or throws on the first problem, so a set is never returned half read.
StarSetDescription ReadStarSet(std::string_view text, std::string_view fallbackName) {
    const json root = ParseObject(text);
    CheckKeys(root, "",
              {"name", "seed", "position", "rotation", "size", "brightness", "falloff", "palette", "twinkle",
               "layers"});
    StarSetDescription set;
    // Copied into a string because fallbackName is only a view: LoadFolder passes the file's stem
    // as a temporary that is gone after the parse call.
    set.name = root.contains("name") ? ReadName(root["name"], "name") : std::string(fallbackName);
    if (root.contains("seed")) {
        const json& seed = root["seed"];
        // The parser stores a whole number from 0 up as unsigned and a negative one as signed. A
        // fraction, or a number too large for 64 bits, becomes floating point and fails both
        // tests.
        if (!(seed.is_number_unsigned() || (seed.is_number_integer() && seed.get<long long>() >= 0))) {
            FailValue("seed", seed, "a whole number 0 to 18446744073709551615");
        }
        set.seed = seed.get<std::uint64_t>();
    }
    if (root.contains("position")) {
        set.position = ReadVec3(root["position"], "position", 10000);
    }
    if (root.contains("rotation")) {
        set.rotationDeg = ReadVec3(root["rotation"], "rotation", 3600);
    }
    // Must come before the layers, which take this look as their base; an empty prefix makes
    // messages name the bare key.
    const LayerLook look = ReadLook(root, "", LayerLook{});
    if (!root.contains("layers")) {
        Fail("\"layers\" is missing");
    }
    const json& layers = root["layers"];
    if (!layers.is_array() || layers.empty() || layers.size() > kMaxLayers) {
        FailValue("layers", layers, "a list of 1 to " + std::to_string(kMaxLayers) + " layers");
    }
    // Each layer is within the limit on its own, but the sum may not be: two layers of 600000
    // stars make 1200000 and the set is refused.
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        set.layers.push_back(ReadLayer(layers[i], i, look));
        total += set.layers.back().count;
    }
    if (total > kMaxStarSetCount) {
        Fail("the layers hold " + std::to_string(total) + " stars, expected at most " +
             std::to_string(kMaxStarSetCount));
    }
    return set;
}

// Returns the points in file order without repeating the first at the end; closing the loop is
// left to SmoothPath.
std::vector<Vec3> ReadCameraPath(std::string_view text) {
    const json root = ParseObject(text);
    CheckKeys(root, "", {"name", "waypoints"});
    if (root.contains("name")) {
        // The name is checked but its value is dropped, since the result holds waypoints alone.
        ReadName(root["name"], "name");
    }
    if (!root.contains("waypoints")) {
        Fail("\"waypoints\" is missing");
    }
    const json& points = root["waypoints"];
    if (!points.is_array() || points.size() < 3 || points.size() > kMaxWaypoints) {
        FailValue("waypoints", points,
                  "a list of 3 to " + std::to_string(kMaxWaypoints) + " points [x, y, z]");
    }
    std::vector<Vec3> waypoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        waypoints.push_back(ReadVec3(points[i], "waypoints[" + std::to_string(i) + "]", 1000));
    }
    // Neighbours that coincide leave the spline without a direction there; the loop closes by
    // itself, so a last point repeating the first is the usual way to get this wrong.
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        // The point before i, wrapping round: with 4 points, i = 0 gives (0 + 4 - 1) % 4 = 3.
        // Adding the size before subtracting keeps the unsigned sum from going below zero.
        const std::size_t prev = (i + waypoints.size() - 1) % waypoints.size();
        // A distance, not equality, so points that differ only in the last digits count as
        // repeated too. Only neighbours are compared; a path may pass through the same place
        // twice.
        if (Length(waypoints[i] - waypoints[prev]) < 0.01f) {
            Fail(Quoted("waypoints[" + std::to_string(i) + "]") + " repeats " +
                 Quoted("waypoints[" + std::to_string(prev) + "]") +
                 (i == 0 ? ", expected distinct points (the path closes by itself)"
                         : ", expected distinct points"));
        }
    }
    return waypoints;
}

} // namespace

// A JsonProblem already carries the finished phrase. An exception of the JSON library does not
// know what was being read, so it gets a prefix saying so.
Result<StarSetDescription> ParseStarSet(std::string_view text, std::string_view fallbackName) {
    try {
        return ReadStarSet(text, fallbackName);
    } catch (const JsonProblem& p) {
        return Failure(p.text);
    } catch (const json::exception& e) {
        return Failure(std::string("not a star set: ") + e.what());
    }
}

// Handles problems as ParseStarSet does, but takes no fallback name because a path keeps none.
Result<std::vector<Vec3>> ParseCameraPath(std::string_view text) {
    try {
        return ReadCameraPath(text);
    } catch (const JsonProblem& p) {
        return Failure(p.text);
    } catch (const json::exception& e) {
        return Failure(std::string("not a camera path: ") + e.what());
    }
}

fs::path UserStarSetsDir() {
    return XdgDataHome() / "stardrift" / "stars";
}
fs::path UserCameraPathsDir() {
    return XdgDataHome() / "stardrift" / "paths";
}

std::vector<Template> LoadStarSets(const fs::path& builtInDir, const fs::path& userDir, Log& log) {
    std::vector<Template> templates;
    // For a builtInDir of "assets/stars" this is "assets/sky". The path must not end in a
    // separator: the parent of "assets/stars/" is "assets/stars" itself.
    const fs::path skyDir = builtInDir.parent_path() / "sky";
    // Sets skyDir before the template is made from the description, for sets of both folders, so a
    // user's sky layer finds the same catalogue.
    auto add = [&](StarSetDescription&& description) {
        description.skyDir = skyDir;
        templates.push_back(MakeStarSetTemplate(description));
    };
    // The order of these two calls is the collection order. Nothing compares names across the
    // folders, so a user file named like a built-in one adds a second template rather than
    // replacing the first.
    LoadFolder(builtInDir, true, "star set", log, ParseStarSet, add);
    LoadFolder(userDir, false, "star set", log, ParseStarSet, add);
    return templates;
}

std::vector<SmoothPath> LoadCameraPaths(const fs::path& builtInDir, const fs::path& userDir, Log& log) {
    std::vector<SmoothPath> paths;
    // LoadFolder passes the file's stem as a second argument, which a camera path has no use for.
    auto parse = [](std::string_view text, const std::string&) { return ParseCameraPath(text); };
    // The true asks SmoothPath for a closed loop, which is why ReadCameraPath also compares the
    // last point with the first.
    auto add = [&](std::vector<Vec3>&& waypoints) { paths.emplace_back(std::move(waypoints), true); };
    LoadFolder(builtInDir, true, "camera path", log, parse, add);
    LoadFolder(userDir, false, "camera path", log, parse, add);
    return paths;
}

} // namespace stardrift
