// The colour document's writer and reader. The writer builds the text by hand because its bytes
// are fixed; the reader parses with pugixml and then checks what pugixml lets through but a strict
// XML reader would not (text or a second element outside the root, a misplaced declaration,
// repeated attributes, a DOCTYPE). Numbers go through std::to_chars / std::from_chars on float,
// which are exact and ignore the process locale.

#include "settings/ColorDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace stardrift {

namespace {

constexpr std::string_view kHeader = R"(<?xml version="1.0" encoding="utf-8"?>)"
                                     R"(<Color xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
                                     R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema">)";
constexpr std::string_view kFooter = "</Color>";

void AppendNumber(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
    } else {
        // On the float itself: through double, 0.8f would come out as 0.800000011920929.
        std::array<char, 32> buffer{};
        const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        out.append(buffer.data(), end);
    }
}

void AppendElement(std::string& out, std::string_view name, float value) {
    out += '<';
    out += name;
    out += '>';
    AppendNumber(out, value);
    out += "</";
    out += name;
    out += '>';
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimXmlSpace(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsXmlSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Found text goes into one-line messages: control characters are escaped and long text is cut
// (never inside a UTF-8 sequence).
std::string Printable(std::string_view text) {
    constexpr std::size_t kMaxBytes = 40;
    bool cut = false;
    if (text.size() > kMaxBytes) {
        std::size_t size = kMaxBytes;
        while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) {
            --size;
        }
        text = text.substr(0, size);
        cut = true;
    }
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr std::string_view kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    if (cut) {
        out += "...";
    }
    return out;
}

std::string Quoted(std::string_view text) {
    return '"' + Printable(text) + '"';
}

std::string Tag(std::string_view name) {
    return '<' + Printable(name) + '>';
}

// For a number from_chars rejected as out of range, which is either beyond FLT_MAX or below the
// smallest denormal: whether it is the small kind. text is known to be digits, an optional
// fraction and an optional exponent.
bool IsBelowFloatRange(std::string_view text) {
    std::size_t i = 0;
    bool seenNonZero = false;
    std::int64_t integerDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (seenNonZero || text[i] != '0') {
            seenNonZero = true;
            ++integerDigits;
        }
    }
    std::int64_t leadingPosition = integerDigits - 1; // power of ten of the first non-zero digit
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (std::int64_t place = -1; i < text.size() && IsDigit(text[i]); ++i, --place) {
            if (!seenNonZero && text[i] != '0') {
                seenNonZero = true;
                leadingPosition = place;
            }
        }
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            exponent = std::min(kSaturation, exponent * 10 + (text[i] - '0'));
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    return leadingPosition + exponent < 0;
}

enum class NumberStatus { ok, malformed, outOfRange };

// The number forms of XML Schema's float as the record's reader takes them, on text already
// stripped of whitespace: "NaN", "INF", "-INF", or a decimal with optional sign, fraction and
// exponent. from_chars alone would also take "inf", "nan" and "infinity", hence the check on
// the first character.
NumberStatus ParseNumber(std::string_view text, float& value) {
    if (text == "NaN") {
        value = std::numeric_limits<float>::quiet_NaN();
        return NumberStatus::ok;
    }
    if (text == "INF" || text == "-INF") {
        value = text.front() == '-' ? -std::numeric_limits<float>::infinity()
                                    : std::numeric_limits<float>::infinity();
        return NumberStatus::ok;
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) {
        return NumberStatus::malformed;
    }
    float parsed = 0.0f;
    const char* const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    if (stop != end || ec == std::errc::invalid_argument) {
        return NumberStatus::malformed;
    }
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero like any other rounding; too large has no float.
        if (!IsBelowFloatRange(text)) {
            return NumberStatus::outOfRange;
        }
        parsed = 0.0f;
    }
    value = negative ? -parsed : parsed;
    return NumberStatus::ok;
}

// The namespace of an element, from the nearest default namespace declaration; prefixed names
// are never r, g, b, a or Color, so only the default one matters.
std::string_view DefaultNamespace(pugi::xml_node element) {
    for (pugi::xml_node node = element; node.type() == pugi::node_element; node = node.parent()) {
        if (const pugi::xml_attribute xmlns = node.attribute("xmlns")) {
            return xmlns.value();
        }
    }
    return {};
}

// pugixml accepts repeated attributes; XML does not.
class RepeatedAttributeFinder : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() != pugi::node_element) {
            return true;
        }
        names_.clear();
        for (const pugi::xml_attribute attribute : node.attributes()) {
            names_.emplace_back(attribute.name());
        }
        std::sort(names_.begin(), names_.end());
        const auto repeated = std::adjacent_find(names_.begin(), names_.end());
        if (repeated == names_.end()) {
            return true;
        }
        error = "malformed XML: attribute " + Quoted(*repeated) + " appears twice on " + Tag(node.name());
        return false;
    }

    std::string error;

private:
    std::vector<std::string_view> names_;
};

// Everything about the document around the root element; returns the root, or sets error.
pugi::xml_node FindRoot(const pugi::xml_document& document, std::string& error) {
    pugi::xml_node root;
    bool first = true;
    for (const pugi::xml_node node : document.children()) {
        switch (node.type()) {
        case pugi::node_doctype:
            error = "document has a DOCTYPE, expected none";
            return {};
        case pugi::node_declaration:
            if (!first) {
                error = "malformed XML: the XML declaration is not at the start of the document";
                return {};
            }
            break;
        case pugi::node_element:
            if (root) {
                error =
                    "malformed XML: a second root element " + Tag(node.name()) + " after " + Tag(root.name());
                return {};
            }
            root = node;
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!TrimXmlSpace(node.value()).empty()) {
                error =
                    "malformed XML: text " + Quoted(TrimXmlSpace(node.value())) + " outside the root element";
                return {};
            }
            break;
        default:
            break;
        }
        first = false;
    }
    if (!root) {
        error = "malformed XML: no root element";
    }
    return root;
}

// The <Color> root of a parsed document, with everything around it and its attributes checked.
Result<pugi::xml_node> ColorRoot(pugi::xml_document& xml) {
    std::string error;
    const pugi::xml_node root = FindRoot(xml, error);
    if (!root) {
        return Failure(std::move(error));
    }
    RepeatedAttributeFinder repeatedAttributes;
    if (!xml.traverse(repeatedAttributes)) {
        return Failure(std::move(repeatedAttributes.error));
    }
    if (std::strcmp(root.name(), "Color") != 0) {
        return Failure("root element is " + Tag(root.name()) + ", expected <Color>");
    }
    if (const std::string_view ns = DefaultNamespace(root); !ns.empty()) {
        return Failure("root element <Color> is in namespace " + Quoted(ns) + ", expected no namespace");
    }
    return root;
}

// The number element (shown as tag in errors) holds, into into.
Status ReadComponent(pugi::xml_node element, const std::string& tag, float& into) {
    std::string text;
    for (const pugi::xml_node piece : element.children()) {
        if (piece.type() == pugi::node_element) {
            return Failure("element " + tag + " holds child element " + Tag(piece.name()) +
                           ", expected a number");
        }
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) {
            text += piece.value();
        }
    }
    if (text.empty()) {
        return Failure("element " + tag + " is empty, expected a number");
    }
    const std::string_view trimmed = TrimXmlSpace(text);
    if (trimmed.empty()) {
        return Failure("element " + tag + " holds only whitespace, expected a number");
    }
    switch (ParseNumber(trimmed, into)) {
    case NumberStatus::ok:
        break;
    case NumberStatus::malformed:
        return Failure("element " + tag + " holds " + Quoted(trimmed) + ", expected a number");
    case NumberStatus::outOfRange:
        return Failure("element " + tag + " holds " + Quoted(trimmed) +
                       ", outside the range of a 32-bit float");
    }
    return {};
}

// The r, g, b and a elements of root, each at most once; others are ignored.
Result<Color> ReadComponents(pugi::xml_node root) {
    struct Field {
        const char* name;
        float Color::*member;
        bool seen;
    };
    std::array<Field, 4> fields{{
        {"r", &Color::r, false},
        {"g", &Color::g, false},
        {"b", &Color::b, false},
        {"a", &Color::a, false},
    }};
    Color color;
    for (const pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element) {
            continue; // text, comments and instructions inside the root carry nothing
        }
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) {
            return std::strcmp(f.name, element.name()) == 0;
        });
        if (field == fields.end() || !DefaultNamespace(element).empty()) {
            continue; // unknown elements are ignored
        }
        const std::string tag = Tag(field->name);
        if (field->seen) {
            return Failure("element " + tag + " appears twice");
        }
        field->seen = true;
        if (Status read = ReadComponent(element, tag, color.*(field->member)); !read) {
            return Failure(read.Error());
        }
    }
    return color;
}

} // namespace

std::string WriteColorDocument(const Color& color) {
    std::string out;
    out.reserve(kHeader.size() + kFooter.size() + 4 * 24);
    out += kHeader;
    AppendElement(out, "r", color.r);
    AppendElement(out, "g", color.g);
    AppendElement(out, "b", color.b);
    AppendElement(out, "a", color.a);
    out += kFooter;
    return out;
}

Result<Color> ReadColorDocument(std::string_view document) {
    // parse_doctype so a DOCTYPE shows up and can be rejected (pugixml never expands its entities);
    // parse_fragment so text outside the root is kept and seen; parse_ws_pcdata so an element
    // holding only whitespace is not mistaken for an empty one.
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_declaration |
                                  pugi::parse_ws_pcdata | pugi::parse_fragment;
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed =
        xml.load_buffer(document.data(), document.size(), kOptions, pugi::encoding_utf8);
    if (!parsed) {
        return Failure(std::string("malformed XML: ") + parsed.description() + " at offset " +
                       std::to_string(parsed.offset));
    }

    const Result<pugi::xml_node> root = ColorRoot(xml);
    if (!root) {
        return Failure(root.Error());
    }
    return ReadComponents(*root);
}

} // namespace stardrift
