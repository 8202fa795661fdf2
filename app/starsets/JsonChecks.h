// JsonChecks: reading the JSON files people write by hand, strictly and with one clear phrase
// for the first thing wrong. A check throws JsonProblem; the file's reader catches it at its
// edge and returns the phrase (no exception leaves a reader). Unknown keys are problems too,
// because a misspelt key would otherwise be silently ignored.
// Invariant: ParseObject refuses text nested deeper than kMaxDepth before any tree exists, so
// nothing downstream (dumping a value among it) recurses far; a phrase quotes at most kMaxQuoted
// bytes of what the file holds.
#pragma once

#include "platform/Math.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace stardrift::json_checks {

using nlohmann::json;

// A star set nests six levels at most (set, layers, layer, palette, entry, colour); two more keep
// a misplaced bracket's own message.
inline constexpr int kMaxDepth = 8;
// How much of a value, key or token from a file a problem quotes.
inline constexpr std::size_t kMaxQuoted = 40;

// What a check throws: the phrase the reader returns.
struct JsonProblem {
    std::string text;
};

[[noreturn]] void Fail(std::string text);
// "\"key\" is <the value as written>, expected <expected>".
[[noreturn]] void FailValue(std::string_view key, const json& v, std::string_view expected);

// A key as the file wrote it, echoed: quoted, cut, control characters as \xNN (app/Echo.h).
std::string Quoted(std::string_view key);
// 200000, not 2e+05.
std::string Number(double v);
// "lo to hi".
std::string Range(double lo, double hi);
// Text from a file as a problem quotes it: whole when short, else a prefix ending on a whole
// UTF-8 character followed by "...", kMaxQuoted bytes at most.
std::string Cut(std::string_view text);

// Fails at the first key of object not in known, naming it after prefix ("layers[0].").
void CheckKeys(const json& object, std::string_view prefix, std::initializer_list<std::string_view> known);
// Each fails naming key and what was expected, or returns the value.
double ReadNumber(const json& v, std::string_view key, double lo, double hi);
long long ReadWhole(const json& v, std::string_view key, long long lo, long long hi);
Vec3 ReadVec3(const json& v, std::string_view key, double limit); // each coordinate within +-limit
// [min, max] with lo <= min <= max <= hi.
std::pair<float, float> ReadRange(const json& v, std::string_view key, double lo, double hi);
// 1 to 100 characters, none of them a control character: a name is shown in the overlay and
// printed one per field by --list-names.
std::string ReadName(const json& v, std::string_view key);

// The library's message for an exception it threw or reported (a syntax error, a number too
// large for a double, a value of the wrong type), without its "[json.exception...] " tag and
// with any quoted token cut short (Cut), so it stays one readable line.
std::string LibraryMessage(std::string_view what);

// The text's top-level object, no more than kMaxDepth levels deep counting itself; fails on empty
// text, invalid JSON (the library's message with its quoted token cut short), too deep a nesting
// (naming the top-level key under which) and any other top-level value.
json ParseObject(std::string_view text);

} // namespace stardrift::json_checks
