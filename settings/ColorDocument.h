// The colour document: the small XML text a stored colour entry holds.
// Writing gives exactly the standard serialization of a record of four public floats r, g, b, a
// (declaration, root Color with the xsi and xsd namespace declarations, no indentation), each
// number in the shortest text that reads back to the same 32-bit float; NaN and infinities as
// "NaN", "INF", "-INF". Reading accepts what a standard reader of that record accepts and never
// expands entities or loads anything external. Neither depends on the process locale.
#pragma once

#include "platform/Color.h"
#include "platform/Result.h"

#include <string>
#include <string_view>

namespace stardrift {

// The document for color. Never fails: every float has a text form.
std::string WriteColorDocument(const Color& color);

// Reads a colour document: the colour, or a one-line description of the failure. Elements may
// come in any order; a missing one reads as 0, unknown ones are ignored. Rejected with a
// description: a root other than Color, a repeated or empty element,
// an element holding child elements, a number that cannot be read completely or that lies beyond
// the float range (one too small to represent reads as 0), malformed XML, and any document with
// a DOCTYPE.
Result<Color> ReadColorDocument(std::string_view document);

} // namespace stardrift
