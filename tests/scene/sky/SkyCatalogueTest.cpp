// The sky's files: small hand-made files of each kind, read whole, and each kind of damage refused
// in one line naming the file and what was expected; then the shipped assets themselves.
#include "scene/sky/SkyCatalogue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace stardrift {
namespace {

constexpr float kDeg = static_cast<float>(std::numbers::pi / 180.0);

// A file being written: little-endian fields appended in order.
struct File {
    std::vector<std::byte> bytes;
    // Taking an array of exactly 9 characters makes the compiler check the length: seven letters,
    // the written \0 and the literal's own terminator, which is not copied.
    File& Magic(const char (&m)[9]) {
        for (int i = 0; i < 8; ++i) {
            bytes.push_back(static_cast<std::byte>(m[i]));
        }
        return *this;
    }
    // Keeps the low byte and drops the rest, so the wider writers can pass values unmasked:
    // U16(0x1234) appends 34, then 12.
    File& U8(std::uint32_t v) {
        bytes.push_back(static_cast<std::byte>(v & 0xff));
        return *this;
    }
    File& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    File& U32(std::uint32_t v) { return U16(v & 0xffff).U16(v >> 16); }
    // The cast to unsigned keeps the two's complement bits, so -1 is written as ff ff ff ff.
    File& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    File& I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
    // One record of 16 bytes. Angles are in millionths of a degree, magnitude and colour index in
    // thousandths: 101287155 is 101.287155° and -1440 is -1.44.
    File& Star(std::uint32_t hip, std::int32_t ra, std::int32_t dec, std::int16_t mag, std::int16_t bv) {
        return U32(hip).I32(ra).I32(dec).I16(mag).I16(bv);
    }
    File& Point(std::int32_t ra, std::int32_t dec) { return I32(ra).I32(dec); }
};

// Sirius and a star without a colour index.
File TwoStars() {
    // The header takes 16 bytes: magic at 0, version at 8, count at 12. The second star sits just
    // inside the limits, at 359.999999° and 89.999999°, and its index of -32768 stands for none.
    File f;
    f.Magic("SDSTARS\0").U32(1).U32(2);
    f.Star(32349, 101287155, -16716116, -1440, 9);
    f.Star(120404, 359999999, 89999999, 8000, -32768);
    return f;
}

TEST(SkyCatalogue, StarsAreReadInFileOrderAsRadians) {
    const Result<std::vector<SkyStar>> stars = ReadSkyStars(TwoStars().bytes, "stars.bin");
    ASSERT_TRUE(stars) << stars.Error();
    ASSERT_EQ(stars->size(), 2u);
    const SkyStar& sirius = (*stars)[0];
    EXPECT_EQ(sirius.hip, 32349u);
    // Float radians: 1e-6 of a radian is a fifth of an arc second.
    EXPECT_NEAR(sirius.place.ra, 101.287155f * kDeg, 1e-6f);
    EXPECT_NEAR(sirius.place.dec, -16.716116f * kDeg, 1e-6f);
    EXPECT_FLOAT_EQ(sirius.magnitude, -1.44f);
    ASSERT_TRUE(sirius.bv);
    EXPECT_FLOAT_EQ(*sirius.bv, 0.009f);
    EXPECT_FALSE((*stars)[1].bv) << "-32768 is no index";
    // A millionth of a degree is about 1.7e-8 radians, far below the spacing of floats near 2π
    // (about 4.8e-7). Rounding 359.999999° to the nearest float would give 2π itself, so the
    // reader has to stay below it.
    EXPECT_LT((*stars)[1].place.ra, 2.0f * std::numbers::pi_v<float>);
}

TEST(SkyCatalogue, DamagedStarFilesAreRefusedInOneLine) {
    struct Case {
        const char* what;
        std::function<void(File&)> damage;
        const char* error;
    };
    // Makes a damage function that overwrites bytes in place and leaves the length alone, so
    // offset plus size must stay within the file's 48 bytes. The bytes are captured by value
    // because the function runs after the argument is gone.
    const auto at = [](std::size_t offset, std::vector<std::byte> with) {
        return [offset, with](File& f) { std::memcpy(f.bytes.data() + offset, with.data(), with.size()); };
    };
    // Goes through File so the damage has the same byte order as the fields. For the count, -1
    // becomes 4294967295, and the expected size of 16 + 4294967295 * 16 = 68719476736 no longer
    // fits 32 bits, where it would wrap to 0.
    const auto i32 = [](std::int32_t v) {
        File f;
        return f.I32(v).bytes;
    };
    const auto i16 = [](std::int16_t v) {
        File f;
        return f.I16(v).bytes;
    };
    // The second star's record starts at 16 + 16 = 32: hip, ra, dec, mag, bv at +0, +4, +8, +12, +14.
    const Case cases[] = {
        {"a milky-way file", at(0, {std::byte{'S'}, std::byte{'D'}, std::byte{'M'}, std::byte{'I'}}),
         "stars.bin: expected the magic SDSTARS\\x00, found SDMIARS\\x00"},
        {"version 2", at(8, i32(2)), "stars.bin: expected format version 1, found 2"},
        {"a byte short", [](File& f) { f.bytes.pop_back(); },
         "stars.bin: expected 16 + 2 stars of 16 = 48 bytes, found 47"},
        {"a byte over", [](File& f) { f.bytes.push_back(std::byte{0}); },
         "stars.bin: expected 16 + 2 stars of 16 = 48 bytes, found 49"},
        {"a count of four billion", at(12, i32(-1)),
         "stars.bin: expected 16 + 4294967295 stars of 16 = 68719476736 bytes, found 48"},
        {"a cut header", [](File& f) { f.bytes.resize(10); },
         "stars.bin: expected a header of 16 bytes, found a file of 10"},
        {"HIP 0", at(32, i32(0)), "stars.bin: star 1 (HIP 0): expected a Hipparcos number from 1 to 120416"},
        {"ra 360", at(36, i32(360000000)),
         "stars.bin: star 1 (HIP 120404): expected a right ascension from 0 to under 360 degrees, found 360"},
        {"ra negative", at(36, i32(-1500000)), "found -1.5"},
        {"dec past the pole", at(40, i32(90000001)),
         "stars.bin: star 1 (HIP 120404): expected a declination from -90 to 90 degrees, found 90.000001"},
        {"magnitude 16.001", at(44, i16(16001)),
         "stars.bin: star 1 (HIP 120404): expected a magnitude from -2 to 16, found 16.001"},
        {"B-V -1.25", at(46, i16(-1250)),
         "stars.bin: star 1 (HIP 120404): expected a B-V index from -1 to 6 (or none), found -1.25"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh, valid file, so the one damage is the only reason to
        // refuse it.
        File f = TwoStars();
        c.damage(f);
        const Result<std::vector<SkyStar>> stars = ReadSkyStars(f.bytes, "stars.bin");
        ASSERT_FALSE(stars) << c.what;
        // Looks for a part of the message, which lets a case give just its telling end, as the
        // negative right ascension does.
        EXPECT_NE(stars.Error().find(c.error), std::string::npos) << c.what << ": " << stars.Error();
        EXPECT_EQ(stars.Error().find('\n'), std::string::npos) << c.what;
    }
}

// An outer ring of four points with a hole of three, at levels 2.
File Outline() {
    // The header takes 20 bytes: magic, version, number of rings, number of points. Each ring
    // takes 8: level, hole flag, two zero bytes and its point count. The rings therefore start at
    // 20 and 28, and the points at 36.
    File f;
    f.Magic("SDMILKY\0").U32(1).U32(2).U32(7);
    f.U8(2).U8(0).U16(0).U32(4);
    f.U8(2).U8(1).U16(0).U32(3);
    for (int i = 0; i < 7; ++i) {
        f.Point(10000000 * i, -1000000 * i);
    }
    return f;
}

TEST(SkyCatalogue, TheOutlineKeepsItsRingsAndTheirPoints) {
    const Result<SkyOutline> outline = ReadSkyOutline(Outline().bytes, "milkyway.bin");
    ASSERT_TRUE(outline) << outline.Error();
    ASSERT_EQ(outline->rings.size(), 2u);
    EXPECT_EQ(outline->rings[0].level, 2);
    EXPECT_FALSE(outline->rings[0].hole);
    EXPECT_TRUE(outline->rings[1].hole);
    // The file stores only counts; a ring's first point is the sum of the counts before it, here
    // the 4 points of the outer ring.
    EXPECT_EQ(outline->rings[1].first, 4u);
    EXPECT_EQ(outline->rings[1].count, 3u);
    ASSERT_EQ(outline->points.size(), 7u);
    EXPECT_NEAR(outline->points[6].ra, 60.0f * kDeg, 1e-6f);
    EXPECT_NEAR(outline->points[6].dec, -6.0f * kDeg, 1e-6f);
}

TEST(SkyCatalogue, DamagedOutlinesAreRefusedInOneLine) {
    // The offsets follow from the layout: 20 and 21 are ring 0's level and hole flag, and 32 is
    // the low byte of ring 1's count. Setting that count to 4 makes 4 + 4 = 8 points against the
    // header's 7. Point 5 starts at 36 + 8 * 5 = 76 with its declination at 80, where the bytes 00
    // 00 00 80 are the smallest 32-bit integer, -2147483648 millionths of a degree.
    struct Case {
        const char* what;
        std::size_t offset;
        std::vector<std::byte> with;
        const char* error;
    };
    const Case cases[] = {
        {"level 6",
         20,
         {std::byte{6}},
         "milkyway.bin: ring 0: expected a brightness level from 1 to 5, found 6"},
        {"a hole first", 21, {std::byte{1}}, "milkyway.bin: ring 0: expected an outer ring (0) or a hole"},
        {"a ring of two",
         32,
         {std::byte{2}},
         "milkyway.bin: ring 1: expected a ring of 3 or more points, found 2"},
        {"rings of more points than the file",
         32,
         {std::byte{4}},
         "milkyway.bin: expected the rings to hold the file's 7 points, found 8"},
        {"a point's declination",
         36 + 8 * 5 + 4,
         {std::byte{0}, std::byte{0}, std::byte{0}, std::byte{0x80}},
         "milkyway.bin: point 5: expected a declination from -90 to 90 degrees, found -2147.483648"},
    };
    for (const Case& c : cases) {
        File f = Outline();
        std::memcpy(f.bytes.data() + c.offset, c.with.data(), c.with.size());
        const Result<SkyOutline> outline = ReadSkyOutline(f.bytes, "milkyway.bin");
        ASSERT_FALSE(outline) << c.what;
        EXPECT_NE(outline.Error().find(c.error), std::string::npos) << c.what << ": " << outline.Error();
    }
}

// The Plough's handle as one line of three points.
File Figures() {
    // The header takes 20 bytes. The line's record follows: three letters at 20 to 22, the rank at
    // 23 and the point count at 24. The points start at 28.
    File f;
    f.Magic("SDLINES\0").U32(1).U32(1).U32(3);
    f.U8('U').U8('M').U8('a').U8(1).U32(3);
    f.Point(206885000, 49313000).Point(200981000, 54925000).Point(193507000, 55959000);
    return f;
}

TEST(SkyCatalogue, FiguresNameTheirConstellationAndRank) {
    const Result<SkyFigures> figures = ReadSkyFigures(Figures().bytes, "lines.bin");
    ASSERT_TRUE(figures) << figures.Error();
    ASSERT_EQ(figures->lines.size(), 1u);
    // The file holds three letters without a terminator, so this string comparison also proves
    // that the reader adds one.
    EXPECT_STREQ(figures->lines[0].constellation.data(), "UMa");
    EXPECT_EQ(figures->lines[0].rank, 1);
    EXPECT_EQ(figures->lines[0].count, 3u);
    ASSERT_EQ(figures->points.size(), 3u);

    struct Case {
        std::size_t offset;
        std::uint8_t with;
        const char* error;
    };
    // Every case changes a single byte. The one at 24 is the low byte of the count, turning 3 into
    // 1. The '7' at 21 is byte 55 at position 1 of the name, counted from 0; with the name itself
    // broken, that message gives the line's number alone.
    for (const Case& c :
         {Case{23, 4, "lines.bin: line 0 (UMa): expected a rank from 1 to 3, found 4"},
          Case{21, '7', "lines.bin: line 0: expected a constellation of three letters, found byte 55 at 1"},
          Case{24, 1, "lines.bin: line 0 (UMa): expected a line of 2 or more points, found 1"},
          Case{3, 'M', "lines.bin: expected the magic SDLINES\\x00, found SDLMNES\\x00"}}) {
        File f = Figures();
        f.bytes[c.offset] = static_cast<std::byte>(c.with);
        const Result<SkyFigures> damaged = ReadSkyFigures(f.bytes, "lines.bin");
        ASSERT_FALSE(damaged) << c.error;
        EXPECT_NE(damaged.Error().find(c.error), std::string::npos) << damaged.Error();
    }
}

TEST(SkyCatalogue, AMissingFileIsNamed) {
    // The loader is given the folder and adds the file name itself, so the error must show the
    // full path.
    const Result<std::vector<SkyStar>> stars = LoadSkyStars("/nonexistent/sky");
    ASSERT_FALSE(stars);
    EXPECT_EQ(stars.Error(), "/nonexistent/sky/stars.bin: expected a readable file, found none");
}

// A catalogue file that fails when read (a link to /proc/self/mem gives EIO), that is no file or
// that no real catalogue comes near in size is one line naming it, and nothing is read whole.
TEST(SkyCatalogue, AFileThatCannotBeReadIsNamedInOneLine) {
    // mkdtemp replaces the X's in the string it is given, so pattern must be writable and holds
    // the real folder name afterwards. A folder unique to this run keeps parallel runs apart.
    std::string pattern = (std::filesystem::temp_directory_path() / "stardrift-sky-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    // make puts something unreadable at the path it is given; found is how the message must end.
    struct Case {
        std::function<void(const std::filesystem::path&)> make;
        std::string found;
    };
    // /dev/zero never reports an end, so it has to be refused by its kind before any attempt to
    // read it whole.
    const Case cases[] = {
        {[](const auto& p) { std::filesystem::create_symlink("/proc/self/mem", p); },
         "a read error (Input/output error)"},
        {[](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, "a character device"},
        {[](const auto& p) { std::filesystem::create_directory(p); }, "a folder"},
        {[](const auto& p) {
             // The temporary stream is closed at the end of this statement, so the letters are in
             // the file before it is resized.
             std::ofstream(p, std::ios::binary) << "SDSTARS";
             // One byte over the limit is the smallest size that must be refused.
             std::filesystem::resize_file(p, kMaxSkyFileBytes + 1); // sparse: nothing is written
         },
         std::to_string(kMaxSkyFileBytes + 1) + " bytes, expected at most " +
             std::to_string(kMaxSkyFileBytes)},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / "stars.bin";
        c.make(file);
        const Result<std::vector<SkyStar>> stars = LoadSkyStars(dir);
        ASSERT_FALSE(stars) << c.found;
        EXPECT_EQ(stars.Error(), file.string() + ": expected a readable file, found " + c.found);
        // The loader looks for stars.bin only, so the cases share that name and each must clear it
        // for the next. For a link, this removes the link and not its target.
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(dir);
}

// The committed assets, read as the app will: the catalogue's whole count, brightest first.
TEST(SkyCatalogue, TheShippedAssetsLoad) {
    // STARDRIFT_SKY_ASSETS is not defined here; the build must supply it as the path of the asset
    // folder.
    const Result<std::vector<SkyStar>> stars = LoadSkyStars(STARDRIFT_SKY_ASSETS);
    ASSERT_TRUE(stars) << stars.Error();
    // The exact counts in this test (41411 stars, 52 without a colour index, 150 lines) tie it to
    // the committed files. Regenerated assets with other contents need these numbers updated.
    ASSERT_EQ(stars->size(), 41411u);
    EXPECT_EQ(stars->front().hip, 32349u) << "Sirius first";
    // A smaller magnitude means a brighter star, so ascending order puts the brightest first.
    // Stars of equal magnitude may stand in either order.
    EXPECT_TRUE(std::is_sorted(stars->begin(), stars->end(),
                               [](const SkyStar& a, const SkyStar& b) { return a.magnitude < b.magnitude; }));
    EXPECT_EQ(std::count_if(stars->begin(), stars->end(), [](const SkyStar& s) { return !s.bv; }), 52);
    const auto polaris =
        std::find_if(stars->begin(), stars->end(), [](const SkyStar& s) { return s.hip == 11767; });
    // Must stop the test here, because the next line dereferences the iterator.
    ASSERT_NE(polaris, stars->end());
    EXPECT_NEAR(polaris->place.dec / kDeg, 89.264, 1e-3);

    const Result<SkyOutline> outline = LoadSkyOutline(STARDRIFT_SKY_ASSETS);
    ASSERT_TRUE(outline) << outline.Error();
    EXPECT_EQ(outline->rings.front().level, 1);
    const Result<SkyFigures> figures = LoadSkyFigures(STARDRIFT_SKY_ASSETS);
    ASSERT_TRUE(figures) << figures.Error();
    EXPECT_EQ(figures->lines.size(), 150u);
}

} // namespace
} // namespace stardrift
