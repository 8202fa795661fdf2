// GlyphBudget: how large a font may be baked so that each of its glyphs fits a byte budget, read
// from the font's own outlines with FreeType (the library that later renders them). Knows nothing
// of ImGui's atlas or of GL; UiFonts turns the answer into the pixel sizes it bakes.
// Invariant: the answer errs small: a glyph baked at it is never larger than the budget.
#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace stardrift {

// The largest pixel height (as Dear ImGui's FreeType builder requests it: ascender to descender)
// at which every glyph of the codepoint ranges (pairs of first and last, inclusive) renders into
// at most budgetBytes at bytesPerPixel; at least 1. A failure when FreeType cannot read the file.
Result<int> LargestPixelHeight(const std::string& fontPath, std::span<const std::uint16_t> ranges,
                               std::size_t budgetBytes, std::size_t bytesPerPixel);

} // namespace stardrift
