// SkyCatalogue: the real sky's data as the app ships it (assets/sky/, format in its README): the
// stars to magnitude 8, the Milky Way's outline and the constellations' figures, read from their
// little-endian binary files with every header and value checked. Reading only: a file that is
// not exactly what the format says is one failure line naming the file and what was expected, and
// nothing of it is used. Portable: the files are read with the standard library alone.
#pragma once

#include "platform/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stardrift {

// A place on the sky at J2000, in radians: 0 <= ra < 2π, -π/2 <= dec <= π/2.
struct SkyPoint {
    float ra = 0.0f;
    float dec = 0.0f;
};

struct SkyStar {
    std::uint32_t hip = 0; // Hipparcos number
    SkyPoint place;
    float magnitude = 0.0f;
    std::optional<float> bv; // B-V colour index; none for a few stars
};

// The Milky Way's outline: rings of points, each of a brightness level (1 the faintest).
struct SkyOutlineRing {
    int level = 1;
    bool hole = false;                // a hole in the outer ring before it
    std::size_t first = 0, count = 0; // into SkyOutline::points
};
struct SkyOutline {
    std::vector<SkyOutlineRing> rings;
    std::vector<SkyPoint> points;
};

// The constellations' figures: polylines, each of a constellation ("UMa") and a rank (1 the most
// prominent figures, 3 the faintest).
struct SkyFigureLine {
    std::array<char, 4> constellation{}; // three letters and a NUL
    int rank = 1;
    std::size_t first = 0, count = 0; // into SkyFigures::points
};
struct SkyFigures {
    std::vector<SkyFigureLine> lines;
    std::vector<SkyPoint> points;
};

// The largest catalogue file read: the shipped ones are under a megabyte, so anything near this is
// not a catalogue, and reading stops here rather than taking what a link to /dev/zero would give.
inline constexpr std::uintmax_t kMaxSkyFileBytes = 64u << 20;

// The files' format version these readers take.
inline constexpr std::uint32_t kSkyFormatVersion = 1;

// Each reads the whole of bytes, the contents of the file named name (used in the failure line
// only): the stars in file order (brightest first), the outline and the figures.
Result<std::vector<SkyStar>> ReadSkyStars(std::span<const std::byte> bytes, const std::string& name);
Result<SkyOutline> ReadSkyOutline(std::span<const std::byte> bytes, const std::string& name);
Result<SkyFigures> ReadSkyFigures(std::span<const std::byte> bytes, const std::string& name);

// The contents of the regular file at path, of at most kMaxSkyFileBytes, or the line saying why
// it cannot be read.
Result<std::vector<std::byte>> ReadSkyFile(const std::filesystem::path& path);

// The three files of the folder dir (stars.bin, milkyway.bin, lines.bin), read and checked.
Result<std::vector<SkyStar>> LoadSkyStars(const std::filesystem::path& dir);
Result<SkyOutline> LoadSkyOutline(const std::filesystem::path& dir);
Result<SkyFigures> LoadSkyFigures(const std::filesystem::path& dir);

} // namespace stardrift
