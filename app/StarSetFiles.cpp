// Star-set and camera-path files: see StarSetFiles.h. Parsing throws a Problem internally at the
// first thing wrong, so every check is one line and the caller gets one phrase back; unknown keys
// are problems too, because a misspelt key would otherwise be silently ignored.
// Invariant: no parsed value is deeper than kMaxDepth (dumping one recurses), and a problem quotes
// at most kMaxQuoted bytes of what the file holds.
#include "app/StarSetFiles.h"

#include "platform/os/OsServices.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <tuple>

namespace stardrift {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Hand-written files are small; a huge one is a mistake, not a star set.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
// Bounds on the lists a file may hold. The length is checked before the entries are read, so an
// oversized list is refused with one line.
constexpr std::size_t kMaxLayers = 16;
constexpr std::size_t kMaxPaletteEntries = 64;
constexpr std::size_t kMaxWaypoints = 256;
// A set nests six levels at most (set, layers, layer, palette, entry, colour); two more keep a
// misplaced bracket's own message. Deeper files are refused while parsing, before a tree exists.
constexpr int kMaxDepth = 8;
// How much of a value, key or token from a file a problem quotes.
constexpr std::size_t kMaxQuoted = 40;

// Thrown by Fail and turned into a Failure by ParseStarSet and ParseCameraPath. It does not derive
// from std::exception, so a handler for that type would miss it.
struct Problem {
    std::string text;
};

// Adds the quotes and nothing else; text taken from a file goes through Cut first to keep the
// problem short.
std::string Quoted(std::string_view key) {
    std::string s = "\"";
    s += key;
    s += '"';
    return s;
}

std::string Number(double v) {
    // Below 1e15 a whole double fits a long long exactly. The bound also keeps infinity, which
    // equals its own floor, away from the cast.
    if (v == std::floor(v) && std::abs(v) < 1e15) {
        return std::to_string(static_cast<long long>(v)); // 200000, not 2e+05
    }
    std::array<char, 32> buf{};
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
    // the error code is not looked at.
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), result.ptr);
}

// Text from a file as a problem quotes it: whole when short, else a prefix ending on a whole UTF-8
// character followed by "...", kMaxQuoted bytes at most.
std::string Cut(std::string_view text) {
    if (text.size() <= kMaxQuoted) {
        return std::string(text);
    }
    // Leaves room for the three dots: 37 bytes and 3 make 40.
    std::size_t end = kMaxQuoted - 3;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to a first byte. If
    // a two-byte character fills bytes 36 and 37, end goes from 37 to 36 and the result is 39
    // bytes long.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end)) + "...";
}

// The value as the file wrote it, cut short so the line stays one readable line. Safe to dump
// because parsing bounds the depth.
std::string Shown(const json& v) {
    // An indent of -1 keeps the dump on one line, the true writes non-ASCII characters as escapes,
    // and replace stands in for broken UTF-8, on which dump would otherwise throw.
    return Cut(v.dump(-1, ' ', true, json::error_handler_t::replace));
}

// Being noreturn, it lets the readers below carry on after a failed check without a return or an
// else.
[[noreturn]] void Fail(std::string text) {
    throw Problem{std::move(text)};
}

// Gives the usual phrase, for instance: "falloff" is 12, expected 1 to 10.
[[noreturn]] void FailValue(std::string_view key, const json& v, std::string_view expected) {
    Fail(Quoted(key) + " is " + Shown(v) + ", expected " + std::string(expected));
}

std::string Range(double lo, double hi) {
    return Number(lo) + " to " + Number(hi);
}

// The prefix places the key, as in "layers[2].". The library keeps an object's keys sorted, so
// with several unknown ones the first by name is reported, not the first in the file.
void CheckKeys(const json& object, std::string_view prefix, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            Fail("unknown key " + Quoted(std::string(prefix) + Cut(key)));
        }
    }
}

// Both bounds are allowed values. A wrong type is told that a number is expected, while a number
// out of range is told just the range.
double ReadNumber(const json& v, std::string_view key, double lo, double hi) {
    if (!v.is_number()) {
        FailValue(key, v, "a number " + Range(lo, hi));
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
        FailValue(key, v, Range(lo, hi));
    }
    return d;
}

long long ReadWhole(const json& v, std::string_view key, long long lo, long long hi) {
    const std::string expected = "a whole number " + Range(static_cast<double>(lo), static_cast<double>(hi));
    if (!v.is_number()) {
        FailValue(key, v, expected);
    }
    // A number written with a fraction or exponent arrives as a float: 3.0 is accepted as 3, and
    // 3.5 is refused.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range has to be tested before the cast below, since converting a double outside long
        // long's range is undefined.
        if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
            FailValue(key, v, Range(static_cast<double>(lo), static_cast<double>(hi)));
        }
        if (d != std::floor(d)) {
            FailValue(key, v, expected);
        }
        return static_cast<long long>(d);
    }
    // The library stores whole numbers without a minus as unsigned. One above long long's maximum
    // would wrap in the get below, so it is compared unsigned first. hi must not be negative, or
    // the cast would make it a huge bound.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
        FailValue(key, v, Range(static_cast<double>(lo), static_cast<double>(hi)));
    }
    const long long n = v.get<long long>();
    if (n < lo || n > hi) {
        FailValue(key, v, Range(static_cast<double>(lo), static_cast<double>(hi)));
    }
    return n;
}

// The limit holds for each component in both directions, not for the vector's length. It is tested
// on the double, before the value is narrowed to float.
Vec3 ReadVec3(const json& v, std::string_view key, double limit) {
    const std::string expected = "[x, y, z] with each from " + Range(-limit, limit);
    if (!v.is_array() || v.size() != 3) {
        FailValue(key, v, expected);
    }
    std::array<float, 3> c{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || std::abs(v[i].get<double>()) > limit) {
            FailValue(key, v, expected);
        }
        c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2]};
}

// [min, max] with lo <= min <= max <= hi.
std::pair<float, float> ReadRange(const json& v, std::string_view key, double lo, double hi) {
    const std::string expected = "[min, max] with " + Number(lo) + " <= min <= max <= " + Number(hi);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        FailValue(key, v, expected);
    }
    const double a = v[0].get<double>();
    const double b = v[1].get<double>();
    // Equal ends are fine, so [2, 2] gives a fixed value; a min above max is refused rather than
    // swapped.
    if (!std::isfinite(a) || !std::isfinite(b) || a < lo || b > hi || a > b) {
        FailValue(key, v, expected);
    }
    return {static_cast<float>(a), static_cast<float>(b)};
}

std::string ReadName(const json& v, std::string_view key) {
    // The type test must stay first: get_ref throws the library's own exception when the value is
    // not a string.
    if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
        v.get_ref<const std::string&>().size() > 100) {
        FailValue(key, v, "a name of 1 to 100 characters");
    }
    return v.get<std::string>();
}

// What layers take from the set when they do not say: sizes, brightness, palette, twinkle.
struct LayerLook {
    // These defaults lie within the ranges ReadLook accepts, so a file could spell them out and
    // get the same look.
    float sizeMin = 0.8f;
    float sizeMax = 3.0f;
    float brightnessMin = 0.15f;
    float brightnessMax = 1.0f;
    float falloff = 3.0f;
    // The entries have the kelvin form, with the colour left empty: the first matches {"kelvin":
    // 3400, "weight": 2} in a file.
    std::vector<PaletteEntry> palette{
        {3400, {}, 2}, {4800, {}, 3}, {5900, {}, 4}, {7500, {}, 2}, {12000, {}, 1}};
    float twinkleSpeed = 1.0f;
    float twinkleAmount = 0.2f;
};

std::vector<PaletteEntry> ReadPalette(const json& v, const std::string& key) {
    if (!v.is_array() || v.empty() || v.size() > kMaxPaletteEntries) {
        FailValue(key, v, "a list of 1 to " + std::to_string(kMaxPaletteEntries) + " colours");
    }
    std::vector<PaletteEntry> palette;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Names the entry in problems, as in "layers[0].palette[2]"; the entry's own keys are
        // appended to it.
        const std::string at = key + "[" + std::to_string(i) + "]";
        const json& e = v[i];
        if (!e.is_object()) {
            FailValue(at, e, "{\"kelvin\": K} or {\"color\": [r, g, b]}, with an optional \"weight\"");
        }
        CheckKeys(e, at + ".", {"kelvin", "color", "weight"});
        const bool hasKelvin = e.contains("kelvin");
        // The two tests agree when both keys are there or both are missing, and hasKelvin then
        // tells which of the two it was.
        if (hasKelvin == e.contains("color")) {
            Fail(
                Quoted(at) +
                (hasKelvin ? " has both \"kelvin\" and \"color\"" : " has neither \"kelvin\" nor \"color\"") +
                ", expected one of them");
        }
        // Whichever of kelvin and colour is not given keeps PaletteEntry's default, and so does a
        // missing weight.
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
                // Written as a negated range so that a value which compares false with everything
                // would be refused too.
                if (!c[j].is_number() || !(c[j].get<double>() >= 0.0 && c[j].get<double>() <= 1.0)) {
                    FailValue(ck, c, expected);
                }
                rgb[j] = c[j].get<float>();
            }
            entry.color = {rgb[0], rgb[1], rgb[2], 1.0f};
        }
        if (e.contains("weight")) {
            // A weight of 0 is refused, so the weights of a palette cannot add up to nothing.
            entry.weight = static_cast<float>(ReadNumber(e["weight"], at + ".weight", 0.001, 1000));
        }
        palette.push_back(entry);
    }
    return palette;
}

// Reads the look keys of object (the set or a layer) over base.
LayerLook ReadLook(const json& object, const std::string& prefix, LayerLook look) {
    // look comes in by value already holding the base, and a key that is present overwrites its
    // part. With a set falloff of 5, a layer that gives just a size keeps the 5.
    if (object.contains("size")) {
        // Both ends are replaced together, so a layer cannot change the minimum and inherit the
        // maximum.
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
        // The list replaces the inherited palette whole; entries are not merged.
        look.palette = ReadPalette(object["palette"], prefix + "palette");
    }
    if (object.contains("twinkle")) {
        const json& t = object["twinkle"];
        const std::string key = prefix + "twinkle";
        if (!t.is_object()) {
            FailValue(key, t, "{\"speed\": radians per second, \"amount\": 0 to 1}");
        }
        CheckKeys(t, key + ".", {"speed", "amount"});
        // Speed and amount are inherited separately: {"speed": 2} keeps the amount from the base.
        if (t.contains("speed")) {
            look.twinkleSpeed = static_cast<float>(ReadNumber(t["speed"], key + ".speed", 0, 20));
        }
        if (t.contains("amount")) {
            look.twinkleAmount = static_cast<float>(ReadNumber(t["amount"], key + ".amount", 0, 1));
        }
    }
    return look;
}

struct ShapeKey {
    std::string_view key;
    ShapeParam param;
};
// ReadLayer walks this table to find the shape parameters. A new one needs a row here, a case in
// ReadShapeParam and its name in ReadLayer's list of known keys; without the last, CheckKeys
// refuses it before the table is reached.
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

// Called for a key that is present and used by the shape, so a parameter the file leaves out keeps
// its default in ShapeParams.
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
        // A spiral needs at least one arm; another shape that uses the key may set it to 0.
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

// The shape is read before its parameters because it decides which of them apply and how arms is
// bounded. setLook is the set's finished look, from which the layer's own starts.
StarLayer ReadLayer(const json& v, std::size_t index, const LayerLook& setLook) {
    const std::string key = "layers[" + std::to_string(index) + "]";
    const std::string prefix = key + ".";
    if (!v.is_object()) {
        FailValue(key, v, "an object with \"shape\" and \"count\"");
    }
    // The list holds the parameters of all shapes together, so one that belongs to another shape
    // passes here and gets the more exact message from the ShapeUses test below.
    CheckKeys(v, prefix, {"name",        "shape",     "count",      "position",  "rotation", "spin",
                          "randomStart", "size",      "brightness", "falloff",   "palette",  "twinkle",
                          "radius",      "thickness", "hole",       "arms",      "twist",    "spread",
                          "core",        "clumps",    "band",       "bandWidth", "wave",     "waves"});
    StarLayer layer;
    // The index counts from 0, so an unnamed first layer is called "layer0".
    layer.name = v.contains("name") ? ReadName(v["name"], prefix + "name") : "layer" + std::to_string(index);
    if (!v.contains("shape")) {
        Fail(Quoted(prefix + "shape") + " is missing");
    }
    const json& shape = v["shape"];
    // The string test guards get_ref, and ShapeFromName stores the shape in the layer as it checks
    // the name.
    if (!shape.is_string() || !ShapeFromName(shape.get_ref<const std::string&>(), layer.shape)) {
        FailValue(prefix + "shape", shape, "one of shell, spiral, cluster, tunnel, cloud, field");
    }
    if (!v.contains("count")) {
        Fail(Quoted(prefix + "count") + " is missing");
    }
    // One layer may use the whole allowance of a set; ReadStarSet checks the sum over the layers.
    layer.count = static_cast<std::uint32_t>(ReadWhole(v["count"], prefix + "count", 1, kMaxStarSetCount));
    for (const ShapeKey& sk : kShapeKeys) {
        if (!v.contains(sk.key)) {
            continue;
        }
        const std::string paramKey = prefix + std::string(sk.key);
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
    // Only here does the layer get its sizes, brightness, palette and twinkle: its own keys over
    // the set's look, copied field by field below.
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

// The library's parse messages quote the token it stopped at, which can run to the end of the
// file: cut it, keeping the closing quote and the short "; expected ..." that may follow.
std::string CutQuotedToken(std::string what) {
    // Looks for the words that come before a quoted token and shortens what follows. A message
    // with neither marker is returned as it is.
    for (const std::string_view marker : {"last read: '", "overflow parsing '"}) {
        const std::size_t at = what.find(marker);
        if (at == std::string::npos) {
            continue;
        }
        const std::size_t start = at + marker.size();
        // The token may itself contain this text, so the last occurrence is taken. If what follows
        // it is longer than kMaxQuoted, it is taken for part of the token, and the message's final
        // character serves as the closing quote.
        std::size_t end = what.rfind("'; expected ");
        if (end == std::string::npos || end < start || what.size() - end > kMaxQuoted) {
            end = what.size() - 1;
        }
        // The message stops right after the marker, so there is no token to cut, and the
        // subtraction below would wrap.
        if (end < start) {
            return what;
        }
        return what.substr(0, start) + Cut(std::string_view(what).substr(start, end - start)) +
               what.substr(end);
    }
    return what;
}

[[noreturn]] void FailTopLevel(std::string_view found) {
    Fail("expected a JSON object at the top, found " + std::string(found));
}

// A first, tree-less pass over the file (nlohmann's SAX interface): stops at the first container
// that opens deeper than kMaxDepth, or keeps the library's message for the first syntax error.
// A top-level array is refused whatever it holds, so its depth is not checked: the file gets the
// same line however deep the array goes.
class DepthCheck {
public:
    bool TooDeep() const { return tooDeep_; }
    bool TopIsArray() const { return topIsArray_; }
    const std::string& Error() const { return error_; }
    // The top-level key whose value went too deep.
    const std::string& TopKey() const { return topKey_; }

    // Returning true tells the parser to go on. Plain values open no level, so these callbacks
    // have nothing to check.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool key(json::string_t& key) {
        // At depth 1 the key belongs to the top-level object. Deeper keys are passed over, so when
        // Open stops the parse this still names the branch that went too deep.
        if (depth_ == 1) {
            topKey_ = key;
        }
        return true;
    }
    bool start_object(std::size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) {
        // The depth is 0 just when the outermost container opens. The flag must be set before Open
        // runs, which skips the limit because of it.
        topIsArray_ = topIsArray_ || depth_ == 0;
        return Open();
    }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        // The parser hands a syntax error to this callback rather than throwing it, so the text
        // has to be kept here for ParseObject.
        error_ = e.what();
        return false;
    }

private:
    bool Open() {
        // depth_ counts the containers already open: the eighth opens at 7 and passes, the ninth
        // finds 8 and stops the parse.
        if (depth_ >= kMaxDepth && !topIsArray_) {
            tooDeep_ = true;
            return false;
        }
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    bool tooDeep_ = false;
    bool topIsArray_ = false;
    std::string topKey_;
    std::string error_;
};

// The file's top-level object, no more than kMaxDepth levels deep counting itself. The tree is
// built only once the depth is known: nothing downstream (dump among it) then recurses far.
json ParseObject(std::string_view text) {
    // Text holding nothing but JSON's white space gets this plain phrase in place of the library's
    // syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        Fail("it is empty");
    }
    DepthCheck check;
    const bool wellFormed = json::sax_parse(text.begin(), text.end(), &check);
    // This comes before the wellFormed test: stopping for depth also makes sax_parse return false,
    // but leaves no error text to show.
    if (check.TooDeep()) {
        Fail("it is nested deeper than " + std::to_string(kMaxDepth) + " levels (under " +
             Quoted(Cut(check.TopKey())) + ")");
    }
    if (!wellFormed) {
        // Drop the library's "[json.exception.parse_error.101] " tag: the rest says where.
        const std::string& what = check.Error();
        const std::size_t tag = what.find("] ");
        Fail("not valid JSON: " + CutQuotedToken(tag == std::string::npos ? what : what.substr(tag + 2)));
    }
    // An array's depth was not bounded, so it must be refused before the tree is built below.
    if (check.TopIsArray()) {
        FailTopLevel("array");
    }
    // A second pass over text already known to be well formed. A file holding just 5 gets this far
    // and is refused as a number.
    json root = json::parse(text.begin(), text.end());
    if (!root.is_object()) {
        FailTopLevel(root.type_name());
    }
    return root;
}

StarSetDescription ReadStarSet(std::string_view text, std::string_view fallbackName) {
    const json root = ParseObject(text);
    CheckKeys(root, "",
              {"name", "seed", "position", "rotation", "size", "brightness", "falloff", "palette", "twinkle",
               "layers"});
    StarSetDescription set;
    // The fallback is the file's name without its extension when LoadFolder calls.
    set.name = root.contains("name") ? ReadName(root["name"], "name") : std::string(fallbackName);
    if (root.contains("seed")) {
        const json& seed = root["seed"];
        // Unlike ReadWhole this takes no 5.0. The seed may use all 64 bits, more than ReadWhole's
        // long long bounds can express; a larger number is stored as a float and refused.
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
    // Read before the layers, as it is the base for each of them; what the set leaves out comes
    // from LayerLook's defaults.
    const LayerLook look = ReadLook(root, "", LayerLook{});
    if (!root.contains("layers")) {
        Fail("\"layers\" is missing");
    }
    const json& layers = root["layers"];
    if (!layers.is_array() || layers.empty() || layers.size() > kMaxLayers) {
        FailValue("layers", layers, "a list of 1 to " + std::to_string(kMaxLayers) + " layers");
    }
    // 64 bits wide, so adding up to 16 counts of 32 bits cannot overflow before the comparison.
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

std::vector<Vec3> ReadCameraPath(std::string_view text) {
    const json root = ParseObject(text);
    CheckKeys(root, "", {"name", "waypoints"});
    if (root.contains("name")) {
        // The name is checked but not kept: the result is the waypoints alone.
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
        // The first point is compared with the last, because the path closes there: with four
        // points, i = 0 gives 3. Adding the size before subtracting 1 keeps the unsigned index
        // from wrapping.
        const std::size_t prev = (i + waypoints.size() - 1) % waypoints.size();
        // Points closer than 0.01 count as the same, so near repeats are refused along with exact
        // ones.
        if (Length(waypoints[i] - waypoints[prev]) < 0.01f) {
            Fail(Quoted("waypoints[" + std::to_string(i) + "]") + " repeats " +
                 Quoted("waypoints[" + std::to_string(prev) + "]") +
                 (i == 0 ? ", expected distinct points (the path closes by itself)"
                         : ", expected distinct points"));
        }
    }
    return waypoints;
}

// One line per problem: keeps a file's stray line breaks out of the log.
std::string OneLine(std::string text) {
    // Characters are swapped one for one, so a Windows line end becomes two spaces.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// The *.json files of dir sorted by name; a missing dir is a line only when required.
std::vector<fs::path> JsonFiles(const fs::path& dir, bool required, std::string_view what, Log& log) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms are used throughout, so a folder that cannot be examined leads to a log
    // line and an empty list, not an exception.
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) {
        if (required) {
            HostLine(log, std::string(what) + "s folder " + dir.string() + " is missing");
        }
        return files;
    }
    if (!fs::is_directory(status)) {
        HostLine(log, std::string(what) + "s folder " + dir.string() + " skipped: it is not a folder");
        return files;
    }
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        // An entry whose type cannot be found out counts as a file here, and ReadFile then reports
        // the trouble. The extension must match exactly, so ".JSON" is passed over.
        if (p.extension() == ".json" && !it->is_directory(typeError)) {
            files.push_back(p);
        }
    }
    // An error part way through drops the files already found as well, so a partial listing is not
    // used.
    if (ec) {
        HostLine(log, std::string(what) + "s folder " + dir.string() + " skipped: " + ec.message());
        return {};
    }
    // A directory is listed in no particular order; sorting gives the same order, and so the same
    // positions, from run to run. Names compare as text, which puts "10.json" before "2.json".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

Result<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    // The size is asked for first, so an oversized file is refused without being read into memory.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        return Failure("cannot be read: " + ec.message());
    }
    if (size > kMaxFileBytes) {
        return Failure("it is " + std::to_string(size) + " bytes, expected at most " +
                       std::to_string(kMaxFileBytes));
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without reaching the end, and is caught
    // here.
    if (!in && !in.eof()) {
        return Failure("cannot be read");
    }
    return text;
}

// Reads the folder's files in name order. parse gets the text and the file's stem and returns a
// Result; add receives the value of a good one. A bad file costs one log line and the rest still
// load.
template <typename Parse, typename Add>
void LoadFolder(const fs::path& dir, bool required, std::string_view what, Log& log, Parse parse, Add add) {
    for (const fs::path& file : JsonFiles(dir, required, what, log)) {
        const Result<std::string> text = ReadFile(file);
        if (!text) {
            // The path and the error can both carry line breaks from outside, so the finished line
            // is flattened as a whole.
            HostLine(log, OneLine(std::string(what) + " " + file.string() + " skipped: " + text.Error()));
            continue;
        }
        auto parsed = parse(*text, file.stem().string());
        if (!parsed) {
            HostLine(log, OneLine(std::string(what) + " " + file.string() + " skipped: " + parsed.Error()));
            continue;
        }
        add(std::move(*parsed));
    }
}

} // namespace

Result<StarSetDescription> ParseStarSet(std::string_view text, std::string_view fallbackName) {
    try {
        return ReadStarSet(text, fallbackName);
    } catch (const Problem& p) {
        return Failure(p.text);
    } catch (const json::exception& e) {
        // Catches what the library itself throws where no check above raised a Problem first, so
        // the caller still gets a Failure.
        return Failure(std::string("not a star set: ") + e.what());
    }
}

Result<std::vector<Vec3>> ParseCameraPath(std::string_view text) {
    try {
        return ReadCameraPath(text);
    } catch (const Problem& p) {
        return Failure(p.text);
    } catch (const json::exception& e) {
        return Failure(std::string("not a camera path: ") + e.what());
    }
}

// The folder is not created here. A missing one is no trouble, since the user folders are loaded
// as not required.
fs::path UserStarSetsDir() {
    return XdgDataHome() / "stardrift" / "stars";
}
fs::path UserCameraPathsDir() {
    return XdgDataHome() / "stardrift" / "paths";
}

// The built-in sets come first, so adding a user file does not shift their positions. Sets that
// share a name are all kept.
std::vector<Template> LoadStarSets(const fs::path& builtInDir, const fs::path& userDir, Log& log) {
    std::vector<Template> templates;
    auto add = [&](StarSetDescription&& description) {
        templates.push_back(MakeStarSetTemplate(description));
    };
    LoadFolder(builtInDir, true, "star set", log, ParseStarSet, add);
    LoadFolder(userDir, false, "star set", log, ParseStarSet, add);
    return templates;
}

std::vector<SmoothPath> LoadCameraPaths(const fs::path& builtInDir, const fs::path& userDir, Log& log) {
    std::vector<SmoothPath> paths;
    // Adapts ParseCameraPath to the two arguments LoadFolder passes; a path keeps no name, so the
    // file's stem is dropped.
    auto parse = [](std::string_view text, const std::string&) { return ParseCameraPath(text); };
    // Each list of waypoints moves into a path built in place, in the order LoadFolder delivers
    // them: built-in first, then the user's.
    auto add = [&](std::vector<Vec3>&& waypoints) { paths.emplace_back(std::move(waypoints), true); };
    LoadFolder(builtInDir, true, "camera path", log, parse, add);
    LoadFolder(userDir, false, "camera path", log, parse, add);
    return paths;
}

} // namespace stardrift
