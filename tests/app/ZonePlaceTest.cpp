// The default place from the time zone: ISO 6709 coordinates as tzdata writes them, the zone's line
// found in a table (zone1970.tab before zone.tab), the zone's name from $TZ, a missing file and a
// damaged line.
#include "app/overlay/ZonePlace.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace stardrift {
namespace {

using testing::ScopedEnv;

// Latitude and longitude are held as whole hundredths of a degree, with south and west negative.
// In -3352 the sign covers the minutes too: 33 + 52/60 = 33.867 degrees, so -3387, where
// truncating would give -3386. With seconds, 40 + 42/60 + 51/3600 = 40.714 gives 4071. The poles
// and the 180th meridian are still in range.
TEST(ZonePlace, CoordinatesAreReadToTheNearestHundredth) {
    struct Case {
        const char* text;
        ZonePlace place;
    };
    // Lines of tzdata's zone1970.tab; the seconds form is New York's.
    for (const Case& c : {Case{"+5230+01322", {5250, 1337}}, Case{"-3352+15113", {-3387, 15122}},
                          Case{"+404251-0740023", {4071, -7401}}, Case{"+0000+00000", {0, 0}},
                          Case{"-9000-18000", {-9000, -18000}}, Case{"+6410-02151", {6417, -2185}}}) {
        const Result<ZonePlace> place = ParseIso6709(c.text);
        ASSERT_TRUE(place) << c.text << ": " << place.Error();
        EXPECT_EQ(*place, c.place) << c.text;
    }
}

TEST(ZonePlace, DamagedCoordinatesSayWhatWasExpected) {
    // Each text breaks the form in its own way: nothing at all, no leading sign, no longitude, a
    // digit short in either half, 60 minutes, a trailing character, seconds in the latitude only,
    // a letter among the digits, and degrees past 90 or 180.
    for (const char* text : {"", "5230+01322", "+5230", "+5230+0132", "+523+01322", "+5260+01322",
                             "+5230+01322x", "+523000+01322", "+52a0+01322", "+9100+00000", "+0000+18100"}) {
        const Result<ZonePlace> place = ParseIso6709(text);
        ASSERT_FALSE(place) << text;
        EXPECT_NE(place.Error().find("expected"), std::string::npos) << place.Error();
        // The message must quote the whole input, so even the empty text shows up, as a pair of
        // quotes.
        EXPECT_NE(place.Error().find(std::string("found \"") + text + "\""), std::string::npos)
            << place.Error();
    }
}

// A table in the format of zone1970.tab: comments, codes, coordinates, zone and an optional comment.
constexpr const char* kTable = "# tzdb timezone descriptions\n"
                               "#\n"
                               "#codes\tcoordinates\tTZ\tcomments\n"
                               "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n"
                               "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
                               "JP\t+353916+1394441\tAsia/Tokyo\n"
                               "XX\tbroken\tEurope/Nowhere\n"
                               "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)";

TEST(ZonePlace, TheZonesLineGivesItsPlace) {
    struct Case {
        const char* zone;
        std::optional<ZonePlace> place;
    };
    // Europe/Berl is a mere prefix of a listed zone, so it proves that the whole name is compared.
    // New York stands after the broken Europe/Nowhere line and has no newline at its end: another
    // zone's damage must not stop the search, and the last line still counts.
    for (const Case& c :
         {Case{"Europe/Berlin", ZonePlace{5250, 1337}}, Case{"Asia/Tokyo", ZonePlace{3565, 13974}},
          Case{"America/Argentina/Buenos_Aires", ZonePlace{-3460, -5845}},
          Case{"America/New_York", ZonePlace{4071, -7401}}, Case{"Europe/Berl", std::nullopt},
          Case{"Etc/UTC", std::nullopt}, Case{"tzdb timezone descriptions", std::nullopt}}) {
        const auto found = FindZonePlace(kTable, c.zone, "zone1970.tab");
        // A zone that is not listed is a success holding nullopt; failure is kept for a damaged
        // line.
        ASSERT_TRUE(found) << c.zone << ": " << found.Error();
        EXPECT_EQ(*found, c.place) << c.zone;
    }
}

TEST(ZonePlace, TheZonesDamagedLineIsAFailureNamingFileAndLine) {
    // The table comes in as text, so this path need not exist; it only labels the message. Comment
    // lines count too, which makes the XX line number 7.
    const auto found = FindZonePlace(kTable, "Europe/Nowhere", "/z/zone1970.tab");
    ASSERT_FALSE(found);
    EXPECT_EQ(found.Error(),
              "/z/zone1970.tab line 7 (Europe/Nowhere): expected coordinates as +DDMM+DDDMM or "
              "+DDMMSS+DDDMMSS, found \"broken\"");
}

class ZoneFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process share the folder name, so TearDown has to empty it: a leftover zone1970.tab
        // would be found before the damaged zone.tab.
        dir = std::filesystem::temp_directory_path() / ("zoneplace-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // lookup reads it.
    void Write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::filesystem::path dir;
};

TEST_F(ZoneFolderTest, Zone1970ComesFirstThenZoneTabThenNowhere) {
    Write("zone1970.tab", "DE\t+5230+01322\tEurope/Berlin\n");
    // Berlin's place differs here on purpose: 100, 100 would show that zone.tab had been read
    // first.
    Write("zone.tab", "DE\t+0100+00100\tEurope/Berlin\nVA\t+415408+0122711\tEurope/Vatican\n");
    struct Case {
        const char* zone;
        ZonePlace place;
    };
    for (const Case& c : {Case{"Europe/Berlin", {5250, 1337}}, Case{"Europe/Vatican", {4190, 1245}},
                          Case{"Mars/Olympus_Mons", {0, 0}}}) {
        const Result<ZonePlace> place = ZonePlaceIn(dir, c.zone);
        ASSERT_TRUE(place) << place.Error();
        EXPECT_EQ(*place, c.place) << c.zone;
    }
}

TEST_F(ZoneFolderTest, MissingTablesGiveZeroAndADamagedLineIsSaid) {
    const Result<ZonePlace> none = ZonePlaceIn(dir / "absent", "Europe/Berlin");
    // Missing tables are no error: the place falls back to 0, 0, as for a zone in neither table.
    ASSERT_TRUE(none) << none.Error();
    EXPECT_EQ(*none, (ZonePlace{0, 0}));

    Write("zone.tab", "DE\t+52+013\tEurope/Berlin\n"); // only zone.tab, and damaged
    const Result<ZonePlace> damaged = ZonePlaceIn(dir, "Europe/Berlin");
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.Error(), (dir / "zone.tab").string() +
                                   " line 1 (Europe/Berlin): expected coordinates as +DDMM+DDDMM or "
                                   "+DDMMSS+DDDMMSS, found \"+52+013\"");
}

TEST(ZonePlace, TheZoneNameComesFromTzInEachOfItsForms) {
    struct Case {
        const char* tz;
        const char* name;
    };
    // An optional leading colon and the zoneinfo folder are both stripped, alone or together.
    for (const Case& c : {Case{"Europe/Berlin", "Europe/Berlin"}, Case{":Asia/Tokyo", "Asia/Tokyo"},
                          Case{"/usr/share/zoneinfo/America/New_York", "America/New_York"},
                          Case{":/usr/share/zoneinfo/Etc/UTC", "Etc/UTC"}}) {
        ScopedEnv tz("TZ", c.tz);
        EXPECT_EQ(SystemZoneName(), std::optional<std::string>(c.name)) << c.tz;
    }
    // A path outside the zoneinfo folder, an empty value and a bare colon leave no name.
    for (const char* none : {"/etc/some-file", "", ":"}) {
        ScopedEnv tz("TZ", none);
        EXPECT_EQ(SystemZoneName(), std::nullopt) << "\"" << none << "\" names no zone";
    }
}

TEST(ZonePlace, TheSystemsPlaceFollowsTz) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/zone1970.tab")) {
        GTEST_SKIP() << "tzdata is not installed (scripts/install-deps installs it)";
    }
    ScopedEnv tz("TZ", "Europe/Berlin");
    const Result<ZonePlace> place = SystemZonePlace();
    ASSERT_TRUE(place) << place.Error();
    // This expects the installed table to give Berlin as +5230+01322, like the samples above.
    EXPECT_EQ(*place, (ZonePlace{5250, 1337}));
}

} // namespace
} // namespace stardrift
