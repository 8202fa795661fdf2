// SkyCatalogue: see SkyCatalogue.h. Fields are decoded byte by byte, so the files read the same on
// any host; sizes are worked out in 64 bits, so no count in a damaged header can wrap them.
#include "scene/sky/SkyCatalogue.h"

#include "platform/WholeFile.h"

#include <cstring>
#include <numbers>
#include <string_view>

namespace stardrift {

namespace {

// Angles are stored as whole millionths of a degree. A full circle, 360000000, would fit in 32
// bits; the 64-bit type leaves room to negate any 32-bit value read from a file.
constexpr std::int64_t kMicro = 1'000'000;
constexpr std::int64_t kFullCircle = 360 * kMicro;
constexpr std::int64_t kQuarterCircle = 90 * kMicro;
// Marks a star without a B-V index. It lies far outside the accepted -1000 to 6000, so it cannot
// be mistaken for a measured value.
constexpr std::int16_t kNoBv = -32768;
constexpr std::uint32_t kHipMax = 120416;
// Two signed 32-bit fields: right ascension at 0, declination at 4.
constexpr std::size_t kPointSize = 8;

// A little-endian view of a file's bytes; every read is within the size checked before it.
class Fields {
public:
    // Borrows the bytes, so they must outlive this view.
    explicit Fields(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::uint32_t U8(std::size_t at) const { return std::to_integer<std::uint32_t>(bytes_[at]); }
    // The shift binds tighter than the or: bytes 34 12 (hex) give 0x34 | 0x1200 = 0x1234.
    std::uint32_t U16(std::size_t at) const { return U8(at) | U8(at + 1) << 8; }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
    // The cast keeps the bit pattern, so ff ff ff ff reads as -1.
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }

private:
    std::span<const std::byte> bytes_;
};

// Micro-degrees as degrees without trailing zeros: 361500000 is "361.5".
std::string Degrees(std::int64_t micro) {
    const std::int64_t magnitude = micro < 0 ? -micro : micro;
    // Adding kMicro keeps the fraction's leading zeros: 5050000 leaves 50000, which becomes
    // "1050000", then "050000" without its first digit, and "05" once trimmed, giving "5.05".
    std::string fraction = std::to_string(kMicro + magnitude % kMicro).substr(1);
    // For a fraction of all zeros the search returns npos, and npos + 1 is 0, so the whole string
    // is erased and no decimal point is written.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return (micro < 0 ? "-" : "") + std::to_string(magnitude / kMicro) +
           (fraction.empty() ? "" : "." + fraction);
}

// Thousandths as a decimal: -1250 is "-1.25".
std::string Thousandths(std::int32_t value) {
    // The callers pass 16-bit values; in 32 bits even -32768 can be negated.
    const std::int32_t magnitude = value < 0 ? -value : value;
    std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 1000) +
           (fraction.empty() ? "" : "." + fraction);
}

// Works in double and narrows once at the end, so the float is rounded from a nearly exact value.
float Radians(std::int64_t micro) {
    return static_cast<float>(static_cast<double>(micro) / kMicro * (std::numbers::pi / 180.0));
}

// The header: the magic, the version and counts.size() counts after it. Checks the magic, the
// version and that the file is exactly the header, the records and the points.
struct Header {
    std::size_t size = 0; // bytes of the header
};

// The three spans run in parallel, one entry per kind of record, in file order. counts is filled
// in for the caller and means something only on success. The checks go from length to magic to
// version to total size, so a file of another kind is reported as such and not as one of the wrong
// size.
Result<Header> CheckHeader(std::span<const std::byte> bytes, const std::string& name, std::string_view magic,
                           std::span<std::uint32_t> counts, std::span<const std::size_t> recordSizes,
                           std::span<const char* const> what) {
    // 8 bytes of magic, 4 of version and 4 per count: 16 for one count, 20 for two. The length
    // test below must come before anything is read.
    const std::size_t headerSize = 8 + 4 + 4 * counts.size();
    if (bytes.size() < headerSize) {
        return Failure(name + ": expected a header of " + std::to_string(headerSize) +
                       " bytes, found a file of " + std::to_string(bytes.size()));
    }
    // The first eight bytes as text for the failure message: printable ASCII stays as it is, other
    // bytes become escapes, so a line feed shows as \x0a.
    std::string found;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto c = std::to_integer<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f) {
            found += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            found += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
    }
    // Compares all eight bytes, including the closing zero. That is why callers give the
    // string_view an explicit length of 8: without it the view would end before the zero, at 7.
    if (std::memcmp(bytes.data(), magic.data(), 8) != 0) {
        return Failure(name + ": expected the magic " + std::string(magic.substr(0, 7)) + "\\x00, found " +
                       found);
    }
    const Fields f(bytes);
    if (const std::uint32_t version = f.U32(8); version != kSkyFormatVersion) {
        return Failure(name + ": expected format version " + std::to_string(kSkyFormatVersion) + ", found " +
                       std::to_string(version));
    }
    std::uint64_t expected = headerSize;
    std::string sum = std::to_string(headerSize);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = f.U32(12 + 4 * i);
        // The cast comes before the product: 4294967295 records of 16 bytes need 68719476720, far
        // beyond 32 bits.
        expected += static_cast<std::uint64_t>(counts[i]) * recordSizes[i];
        sum += " + " + std::to_string(counts[i]) + " " + what[i] + " of " + std::to_string(recordSizes[i]);
    }
    // The size must match exactly, so trailing bytes fail as well as missing ones. Two stars, for
    // example, need 16 + 2 * 16 = 48 bytes. After this every count is backed by bytes really
    // present, which lets the readers reserve by it and index records without further length
    // checks.
    if (expected != bytes.size()) {
        return Failure(name + ": expected " + sum + " = " + std::to_string(expected) + " bytes, found " +
                       std::to_string(bytes.size()));
    }
    return Header{headerSize};
}

// A place of a record: its right ascension and declination, checked. where() names the record in
// a failure; it is called only then, so a good file makes no text.
template <typename Where> Result<SkyPoint> Place(const Fields& f, std::size_t at, const Where& where) {
    const std::int64_t ra = f.I32(at);
    const std::int64_t dec = f.I32(at + 4);
    // 360 degrees is refused because it is the same direction as 0; each direction has one
    // spelling.
    if (ra < 0 || ra >= kFullCircle) {
        return Failure(where() + ": expected a right ascension from 0 to under 360 degrees, found " +
                       Degrees(ra));
    }
    // Both poles are valid, so both ends are included.
    if (dec < -kQuarterCircle || dec > kQuarterCircle) {
        return Failure(where() + ": expected a declination from -90 to 90 degrees, found " + Degrees(dec));
    }
    // Within half a float step of 360° the radians round up to 2π itself: that is 0h again.
    const float raRadians = Radians(ra);
    // For example 359999999 is about 1.7e-8 radians short of the full circle, while floats there
    // are about 4.8e-7 apart. Sending it to 0 keeps the result under a full turn.
    return SkyPoint{raRadians < 2.0f * std::numbers::pi_v<float> ? raRadians : 0.0f, Radians(dec)};
}

// The points after the rings or lines, and that the records' counts add up to them.
Result<std::vector<SkyPoint>> Points(const Fields& f, std::size_t at, std::uint32_t count, std::uint64_t used,
                                     const std::string& name, const char* records) {
    // Compared before any point is decoded. Callers sum used in 64 bits, so large counts cannot
    // wrap round to a false match. Equality also means that each ring's or line's range of points
    // lies inside the returned vector.
    if (used != count) {
        return Failure(name + ": expected the " + records + " to hold the file's " + std::to_string(count) +
                       " points, found " + std::to_string(used));
    }
    std::vector<SkyPoint> points;
    points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The number in a failure is the point's index in the whole file, not within its ring or
        // line.
        Result<SkyPoint> p =
            Place(f, at + kPointSize * i, [&] { return name + ": point " + std::to_string(i); });
        if (!p) {
            return Failure(p.Error());
        }
        points.push_back(*p);
    }
    return points;
}

} // namespace

Result<std::vector<std::byte>> ReadSkyFile(const std::filesystem::path& path) {
    const WholeFile file = ReadWholeFile(path, kMaxSkyFileBytes);
    // The shared start of every failure text; each case adds what was found instead.
    const std::string expected = path.string() + ": expected a readable file, found ";
    switch (file.problem) {
    case FileProblem::None:
        // The one case that goes on to the copy below. An empty file also gets that far, and
        // CheckHeader then refuses it as too short.
        break;
    case FileProblem::Missing:
        return Failure(expected + "none");
    case FileProblem::NotAFile:
        return Failure(expected + file.why);
    case FileProblem::TooLarge:
        return Failure(expected + file.why + ", expected at most " + std::to_string(kMaxSkyFileBytes));
    case FileProblem::Unreadable:
        return Failure(expected + "a read error (" + file.why + ")");
    }
    std::vector<std::byte> bytes(file.bytes.size());
    std::memcpy(bytes.data(), file.bytes.data(), file.bytes.size());
    return bytes;
}

namespace {

// T follows from the reader passed in. The path doubles as the name that the reader puts in its
// failures.
template <typename T>
Result<T> LoadFrom(const std::filesystem::path& path,
                   Result<T> (*read)(std::span<const std::byte>, const std::string&)) {
    Result<std::vector<std::byte>> bytes = ReadSkyFile(path);
    if (!bytes) {
        return Failure(bytes.Error());
    }
    // The bytes die with this call, so a reader must return decoded values and never a view into
    // them.
    return read(*bytes, path.string());
}

} // namespace

// A star's 16 bytes are its number at 0, its place at 4, its magnitude at 12 and its B-V index at
// 14. The first bad record fails the whole file; no partial list is returned.
Result<std::vector<SkyStar>> ReadSkyStars(std::span<const std::byte> bytes, const std::string& name) {
    constexpr std::size_t kStarSize = 16;
    std::uint32_t counts[1] = {};
    const std::size_t sizes[] = {kStarSize};
    const char* const what[] = {"stars"};
    Result<Header> header = CheckHeader(bytes, name, std::string_view("SDSTARS\0", 8), counts, sizes, what);
    if (!header) {
        return Failure(header.Error());
    }
    const Fields f(bytes);
    std::vector<SkyStar> stars;
    stars.reserve(counts[0]);
    for (std::uint32_t i = 0; i < counts[0]; ++i) {
        const std::size_t at = header->size + kStarSize * i;
        SkyStar star;
        star.hip = f.U32(at);
        // Captures star by reference and prints its number, so hip has to be read before the first
        // use.
        const auto where = [&] {
            return name + ": star " + std::to_string(i) + " (HIP " + std::to_string(star.hip) + ")";
        };
        if (star.hip < 1 || star.hip > kHipMax) {
            return Failure(where() + ": expected a Hipparcos number from 1 to " + std::to_string(kHipMax));
        }
        Result<SkyPoint> place = Place(f, at + 4, where);
        if (!place) {
            return Failure(place.Error());
        }
        star.place = *place;
        const std::int16_t mag = f.I16(at + 12);
        // Magnitudes are stored in thousandths: -1460 is -1.46.
        if (mag < -2000 || mag > 16000) {
            return Failure(where() + ": expected a magnitude from -2 to 16, found " + Thousandths(mag));
        }
        star.magnitude = static_cast<float>(mag) / 1000.0f;
        // With the marker present, star.bv is left as SkyStar initialises it, and the range check
        // is skipped.
        if (const std::int16_t bv = f.I16(at + 14); bv != kNoBv) {
            if (bv < -1000 || bv > 6000) {
                return Failure(where() + ": expected a B-V index from -1 to 6 (or none), found " +
                               Thousandths(bv));
            }
            star.bv = static_cast<float>(bv) / 1000.0f;
        }
        stars.push_back(star);
    }
    return stars;
}

// Ring records come first and share one array of points after them. A ring stores only its count;
// where it starts is the running total of the counts before it. Rings of 4 and 3 points start at 0
// and 4, and the file must then hold exactly 7 points.
Result<SkyOutline> ReadSkyOutline(std::span<const std::byte> bytes, const std::string& name) {
    constexpr std::size_t kRingSize = 8;
    std::uint32_t counts[2] = {};
    const std::size_t sizes[] = {kRingSize, kPointSize};
    const char* const what[] = {"rings", "points"};
    Result<Header> header = CheckHeader(bytes, name, std::string_view("SDMILKY\0", 8), counts, sizes, what);
    if (!header) {
        return Failure(header.Error());
    }
    const Fields f(bytes);
    SkyOutline outline;
    std::uint64_t used = 0;
    for (std::uint32_t i = 0; i < counts[0]; ++i) {
        const std::size_t at = header->size + kRingSize * i;
        const std::string where = name + ": ring " + std::to_string(i);
        const std::uint32_t level = f.U8(at), hole = f.U8(at + 1), count = f.U32(at + 4);
        if (level < 1 || level > 5) {
            return Failure(where + ": expected a brightness level from 1 to 5, found " +
                           std::to_string(level));
        }
        // A hole is cut from an outer ring before it, so the first ring cannot be one. The two
        // bytes after the flag must be zero.
        if (hole > 1 || f.U16(at + 2) != 0 || (hole == 1 && i == 0)) {
            return Failure(
                where + ": expected an outer ring (0) or a hole in one before it (1) and 0 after it, found " +
                std::to_string(hole) + " and " + std::to_string(f.U16(at + 2)));
        }
        // Fewer than three points enclose no area.
        if (count < 3) {
            return Failure(where + ": expected a ring of 3 or more points, found " + std::to_string(count));
        }
        // used must still be the total before this ring here; it grows only afterwards.
        outline.rings.push_back({static_cast<int>(level), hole == 1, static_cast<std::size_t>(used), count});
        used += count;
    }
    // The points begin right after the last ring record: with two rings, at 20 + 2 * 8 = 36.
    Result<std::vector<SkyPoint>> points =
        Points(f, header->size + kRingSize * counts[0], counts[1], used, name, "rings");
    if (!points) {
        return Failure(points.Error());
    }
    outline.points = std::move(*points);
    return outline;
}

// Laid out like the outline, with line records in place of rings: three letters, a rank byte and a
// 32-bit count. The order of the records fixes which points belong to which line.
Result<SkyFigures> ReadSkyFigures(std::span<const std::byte> bytes, const std::string& name) {
    constexpr std::size_t kLineSize = 8;
    std::uint32_t counts[2] = {};
    const std::size_t sizes[] = {kLineSize, kPointSize};
    const char* const what[] = {"lines", "points"};
    Result<Header> header = CheckHeader(bytes, name, std::string_view("SDLINES\0", 8), counts, sizes, what);
    if (!header) {
        return Failure(header.Error());
    }
    const Fields f(bytes);
    SkyFigures figures;
    std::uint64_t used = 0;
    for (std::uint32_t i = 0; i < counts[0]; ++i) {
        const std::size_t at = header->size + kLineSize * i;
        const std::string where = name + ": line " + std::to_string(i);
        SkyFigureLine line;
        for (std::size_t c = 0; c < 3; ++c) {
            // Explicit ASCII ranges give the same answer in every locale, unlike the C library's
            // letter tests.
            const auto letter = static_cast<char>(f.U8(at + c));
            if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
                return Failure(where + ": expected a constellation of three letters, found byte " +
                               std::to_string(f.U8(at + c)) + " at " + std::to_string(c));
            }
            line.constellation[c] = letter;
        }
        line.rank = static_cast<int>(f.U8(at + 3));
        const std::uint32_t count = f.U32(at + 4);
        // Tested after the letters so that the message can name the constellation. data() is read
        // there as a C string, so the array must keep a zero after its three letters.
        if (line.rank < 1 || line.rank > 3) {
            return Failure(where + " (" + line.constellation.data() +
                           "): expected a rank from 1 to 3, found " + std::to_string(line.rank));
        }
        // It takes two points to draw one segment.
        if (count < 2) {
            return Failure(where + " (" + line.constellation.data() +
                           "): expected a line of 2 or more points, found " + std::to_string(count));
        }
        line.first = static_cast<std::size_t>(used);
        line.count = count;
        figures.lines.push_back(line);
        used += count;
    }
    Result<std::vector<SkyPoint>> points =
        Points(f, header->size + kLineSize * counts[0], counts[1], used, name, "lines");
    if (!points) {
        return Failure(points.Error());
    }
    figures.points = std::move(*points);
    return figures;
}

// dir is the catalogue's folder; the file names inside it are fixed here. Each loader opens only
// its own file, so one that fails does not stop the others from loading.
Result<std::vector<SkyStar>> LoadSkyStars(const std::filesystem::path& dir) {
    return LoadFrom(dir / "stars.bin", &ReadSkyStars);
}

Result<SkyOutline> LoadSkyOutline(const std::filesystem::path& dir) {
    return LoadFrom(dir / "milkyway.bin", &ReadSkyOutline);
}

Result<SkyFigures> LoadSkyFigures(const std::filesystem::path& dir) {
    return LoadFrom(dir / "lines.bin", &ReadSkyFigures);
}

} // namespace stardrift
