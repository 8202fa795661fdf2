// JsonChecks: see JsonChecks.h.
#include "app/starsets/JsonChecks.h"

#include "app/Echo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace stardrift::json_checks {
namespace {

// The value as the file wrote it, cut short so the line stays one readable line. Safe to dump
// because parsing bounds the depth.
std::string Shown(const json& v) {
    // Dumps on one line with everything outside ASCII escaped, and bytes that are not UTF-8
    // replaced instead of throwing while a problem is being reported.
    return Cut(v.dump(-1, ' ', true, json::error_handler_t::replace));
}

// The library's parse messages quote the token it stopped at, which can run to the end of the
// file: cut it, keeping the closing quote and the short "; expected ..." that may follow.
std::string CutQuotedToken(std::string what) {
    for (const std::string_view marker : {"last read: '", "overflow parsing '"}) {
        const std::size_t at = what.find(marker);
        if (at == std::string::npos) {
            continue;
        }
        const std::size_t start = at + marker.size();
        // The last match is taken because the token itself may contain this text. A tail longer
        // than kMaxQuoted is taken to be part of the token, and the end falls back to the
        // message's last character, its closing quote.
        std::size_t end = what.rfind("'; expected ");
        if (end == std::string::npos || end < start || what.size() - end > kMaxQuoted) {
            end = what.size() - 1;
        }
        // Nothing follows the marker, so there is no token to cut, and substr would get a wrapped
        // length.
        if (end < start) {
            return what;
        }
        return what.substr(0, start) + Cut(std::string_view(what).substr(start, end - start)) +
               what.substr(end);
    }
    return what;
}

// Shared by ParseObject's two refusals, the array found in the first pass and the scalar found
// after the second, so both read alike.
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

    // True tells the parser to go on. Scalars open no container, so they cannot change the depth.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool key(json::string_t& key) {
        // At depth 1 only the root object is open, so this key is a top-level one. In {"layers":
        // [{"x": 1}]} the key "x" arrives at depth 3 and topKey_ stays "layers".
        if (depth_ == 1) {
            topKey_ = key;
        }
        return true;
    }
    bool start_object(std::size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) {
        // Must be settled before Open, which reads the flag and raises depth_. Only the outermost
        // container sees depth 0, and the flag then stays set for the rest of the pass.
        topIsArray_ = topIsArray_ || depth_ == 0;
        return Open();
    }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        // The text is copied because the exception belongs to the parser; returning false ends the
        // pass.
        error_ = e.what();
        return false;
    }

private:
    bool Open() {
        // depth_ counts the containers already open, so with kMaxDepth 8 the eighth opens at depth
        // 7 and the ninth is refused. tooDeep_ records why the pass stopped, since a syntax error
        // makes sax_parse return false as well.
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

} // namespace

std::string Quoted(std::string_view key) {
    return Echoed(key);
}

std::string Number(double v) {
    // The bound keeps the cast well within long long. NaN fails the first test and infinity the
    // second, so neither reaches the cast.
    if (v == std::floor(v) && std::abs(v) < 1e15) {
        return std::to_string(static_cast<long long>(v)); // 200000, not 2e+05
    }
    // to_chars without a precision writes the shortest text that reads back as the same double,
    // 0.1 as "0.1". That takes at most 24 characters, so the buffer cannot run out.
    std::array<char, 32> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), result.ptr);
}

std::string Cut(std::string_view text) {
    if (text.size() <= kMaxQuoted) {
        return std::string(text);
    }
    // Leaves room for the dots. text[end] is the first byte dropped; while it is a UTF-8
    // continuation byte the cut would split a character, so it moves back. With a two-byte letter
    // at 36 and 37, end goes from 37 to 36 and the result is 39 bytes.
    std::size_t end = kMaxQuoted - 3;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end)) + "...";
}

void Fail(std::string text) {
    throw JsonProblem{std::move(text)};
}

void FailValue(std::string_view key, const json& v, std::string_view expected) {
    Fail(Quoted(key) + " is " + Shown(v) + ", expected " + std::string(expected));
}

std::string Range(double lo, double hi) {
    return Number(lo) + " to " + Number(hi);
}

void CheckKeys(const json& object, std::string_view prefix, std::initializer_list<std::string_view> known) {
    // The library's default object keeps its keys sorted, so with several unknown keys the one
    // named is the first in that order, not in the file's.
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            Fail("unknown key " + Quoted(std::string(prefix) + Cut(key)));
        }
    }
}

double ReadNumber(const json& v, std::string_view key, double lo, double hi) {
    if (!v.is_number()) {
        FailValue(key, v, "a number " + Range(lo, hi));
    }
    const double d = v.get<double>();
    // A value of the right type but out of range is told only the range; the phrase "a number" is
    // for the wrong type.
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
    // The library stores 3.0 and 1e3 as floats, so whole values written that way are accepted as 3
    // and 1000, while 3.5 is refused. The range is checked before the cast, which would be
    // undefined for a double beyond long long.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
            FailValue(key, v, Range(static_cast<double>(lo), static_cast<double>(hi)));
        }
        if (d != std::floor(d)) {
            FailValue(key, v, expected);
        }
        return static_cast<long long>(d);
    }
    // Compared as unsigned before the conversion below, which would turn 18446744073709551615 into
    // -1 and could let it pass as in range.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
        FailValue(key, v, Range(static_cast<double>(lo), static_cast<double>(hi)));
    }
    const long long n = v.get<long long>();
    if (n < lo || n > hi) {
        FailValue(key, v, Range(static_cast<double>(lo), static_cast<double>(hi)));
    }
    return n;
}

Vec3 ReadVec3(const json& v, std::string_view key, double limit) {
    const std::string expected = "[x, y, z] with each from " + Range(-limit, limit);
    if (!v.is_array() || v.size() != 3) {
        FailValue(key, v, expected);
    }
    std::array<float, 3> c{};
    for (std::size_t i = 0; i < 3; ++i) {
        // The type test comes first because get<double> throws the library's own exception on
        // anything but a number or boolean. The limit is tested in double, before narrowing to
        // float.
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || std::abs(v[i].get<double>()) > limit) {
            FailValue(key, v, expected);
        }
        c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2]};
}

std::pair<float, float> ReadRange(const json& v, std::string_view key, double lo, double hi) {
    const std::string expected = "[min, max] with " + Number(lo) + " <= min <= max <= " + Number(hi);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        FailValue(key, v, expected);
    }
    const double a = v[0].get<double>();
    const double b = v[1].get<double>();
    // With a >= lo, b <= hi and a <= b, both ends lie within the limits, so no further test is
    // needed. Equal ends such as [2, 2] pass.
    if (!std::isfinite(a) || !std::isfinite(b) || a < lo || b > hi || a > b) {
        FailValue(key, v, expected);
    }
    return {static_cast<float>(a), static_cast<float>(b)};
}

std::string ReadName(const json& v, std::string_view key) {
    // is_string must stay first: get_ref throws when the value holds another type.
    if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
        v.get_ref<const std::string&>().size() > 100) {
        FailValue(key, v, "a name of 1 to 100 characters");
    }
    if (HasControlCharacter(v.get_ref<const std::string&>())) {
        FailValue(key, v, "a name without control characters");
    }
    return v.get<std::string>();
}

std::string LibraryMessage(std::string_view what) {
    // Drop the library's "[json.exception.parse_error.101] " tag: the rest says where.
    const std::size_t tag = what.starts_with("[json.exception.") ? what.find("] ") : std::string_view::npos;
    // The 2 skips the "] " that ends the tag; a message without a tag is passed on whole.
    return CutQuotedToken(std::string(tag == std::string_view::npos ? what : what.substr(tag + 2)));
}

// Parses twice: a pass that builds nothing checks depth and syntax, and only text that gets
// through is built into a tree.
json ParseObject(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        Fail("it is empty");
    }
    DepthCheck check;
    const bool wellFormed = json::sax_parse(text.begin(), text.end(), &check);
    // Asked before wellFormed, because stopping for depth also makes the pass return false, but
    // with no library message to show.
    if (check.TooDeep()) {
        Fail("it is nested deeper than " + std::to_string(kMaxDepth) + " levels (under " +
             Quoted(Cut(check.TopKey())) + ")");
    }
    if (!wellFormed) {
        Fail("not valid JSON: " + LibraryMessage(check.Error()));
    }
    // Comes after the syntax check, so a malformed array gets the syntax message instead.
    if (check.TopIsArray()) {
        FailTopLevel("array");
    }
    json root = json::parse(text.begin(), text.end());
    // A lone string, number, boolean or null opens no container and passes every check above, so
    // it is caught here.
    if (!root.is_object()) {
        FailTopLevel(root.type_name());
    }
    return root;
}

} // namespace stardrift::json_checks
