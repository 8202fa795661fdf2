// GlyphBudget: see GlyphBudget.h. The glyphs are measured once at a large reference height and
// scaled: hinting moves an edge by less than a pixel, so three pixels of slack each way cover it.
#include "backends/gl/GlyphBudget.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace stardrift {

namespace {

constexpr int kReferencePixels = 512;
constexpr double kSlackPixels = 3.0;

struct Extent {
    double width, height; // pixels at kReferencePixels
};

// Owns a FreeType library and one face; both are released whatever path leaves.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

// The outline's box rounded out to whole pixels, as the rasteriser fills it.
Extent PixelBox(const FT_Outline& outline) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&outline, &box);
    const auto floor64 = [](FT_Pos v) { return std::floor(static_cast<double>(v) / 64.0); };
    const auto ceil64 = [](FT_Pos v) { return std::ceil(static_cast<double>(v) / 64.0); };
    return {ceil64(box.xMax) - floor64(box.xMin), ceil64(box.yMax) - floor64(box.yMin)};
}

bool Fits(const std::vector<Extent>& extents, int pixels, double budgetPixels) {
    const double k = static_cast<double>(pixels) / kReferencePixels;
    return std::all_of(extents.begin(), extents.end(), [&](const Extent& e) {
        return (e.width * k + kSlackPixels) * (e.height * k + kSlackPixels) <= budgetPixels;
    });
}

} // namespace

Result<int> LargestPixelHeight(const std::string& fontPath, std::span<const std::uint16_t> ranges,
                               std::size_t budgetBytes, std::size_t bytesPerPixel) {
    Face f;
    if (FT_Init_FreeType(&f.library) != 0 || FT_New_Face(f.library, fontPath.c_str(), 0, &f.face) != 0) {
        return Failure("overlay: FreeType cannot read the font " + fontPath);
    }
    // The builder's own request: the real dimensions, ascender to descender, in 26.6 pixels.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, kReferencePixels * 64, 0, 0};
    if (FT_Request_Size(f.face, &request) != 0) {
        return Failure("overlay: FreeType cannot size the font " + fontPath);
    }
    std::vector<Extent> extents;
    for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
        for (FT_ULong c = ranges[i]; c <= ranges[i + 1]; ++c) {
            const FT_UInt glyph = FT_Get_Char_Index(f.face, c);
            if (glyph != 0 && FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
                f.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                extents.push_back(PixelBox(f.face->glyph->outline));
            }
        }
    }
    const double budgetPixels = static_cast<double>(budgetBytes) / static_cast<double>(bytesPerPixel);
    int low = 1, high = 1 << 15; // Fits(low); a glyph of 32768 pixels fits no buffer a host has
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        (Fits(extents, mid, budgetPixels) ? low : high) = mid;
    }
    return low;
}

} // namespace stardrift
