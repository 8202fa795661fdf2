// The settings commands end to end: the real command line over a real SQLite file in a fresh
// temporary directory, checking output, exit status, log lines and what was stored.
#include "app/cli/CommandLine.h"
#include "app/BuildIdentity.h"
#include "app/hosts/DesktopWallpaper.h"
#include "backends/fake/FakeLog.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "settings/SettingsTable.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ScopedEnv;

// Runs whole command lines in process through RunCommandLine and checks status, output, log and
// what is left in the store. The fixture's Run appends --prefs, so the calls of one test share one
// SQLite file and a later call reads what an earlier one stored. Entry looks at the stored text
// through list --raw, and some tests write entries directly with SqlitePreferenceStore to reach
// states that the set command refuses. Tests that depend on the display, the time zone or the data
// folders set those variables first.
const std::string kColor1Document =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><Color "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><r>0.2</r><g>0.4</g><b>0.6</b><a>0.8</a></Color>";

class CommandLineTest : public ::testing::Test {
protected:
    // Only the folder is made. The store file does not exist until a command or a test creates it,
    // so each test starts with nothing stored.
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        prefs = (dir / "p.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Hides stardrift::Result inside the fixture and its tests; code there that needs the template
    // has to write the namespace.
    struct Result {
        int status;
        std::string out;
        std::vector<std::string> log;
    };
    // The store option goes last, after whatever command or options the caller gave, and also when
    // args is empty. An empty prefsPath means the fixture's own store, so an empty --prefs value
    // cannot be tested through this method; AnEmptyPrefsPathIsRefused calls RunCommandLine itself
    // for that reason.
    Result Run(std::vector<std::string> args, const std::string& prefsPath = {}) {
        args.insert(args.begin(), "stardrift");
        args.push_back("--prefs");
        args.push_back(prefsPath.empty() ? prefs : prefsPath);
        std::ostringstream out;
        FakeLog log;
        const int status = RunCommandLine(args, out, log);
        return {status, out.str(), log.lines};
    }
    // Takes the entry's full name with its kind suffix, such as Fpsint, not the settings key. The
    // tab is part of the comparison, so Color1 does not match the line of Color1Color. "(absent)"
    // tells a missing entry from one stored with empty text.
    std::string Entry(const std::string& name) {
        std::istringstream lines(Run({"settings", "list", "--raw"}).out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(name + "\t", 0) == 0) {
                return line.substr(name.size() + 1);
            }
        }
        return "(absent)";
    }

    std::filesystem::path dir;
    std::string prefs;
};

// The lines of text, each split at its tabs; a line ending in a tab ends in an empty field.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        // Each pass takes the text up to the next tab, and the push after the loop adds what
        // follows the last one. "Gyroscope", tab, "false", tab gives three fields, the third
        // empty; a line without tabs gives itself as its only field.
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
            fields.push_back(line.substr(from, tab - from));
        }
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(CommandLineTest, SetThenListRawShowsTheStoredEntries) {
    EXPECT_EQ(Run({"settings", "set", "Fps", "3"}).status, 0);
    // The alpha given is 1 but the expected document holds 0.8, because the gradient colours are
    // stored with a fixed alpha. The raw list below also shows that entries come sorted by name
    // rather than in the order they were set, and that false is stored as 0.
    EXPECT_EQ(Run({"settings", "set", "Color1", "0.2,0.4,0.6,1"}).status, 0);
    EXPECT_EQ(Run({"settings", "set", "Gyroscope", "false"}).status, 0);

    const Result list = Run({"settings", "list", "--raw"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "Color1Color\t" + kColor1Document + "\nFpsint\t3\nGyroscopebool\t0\n");
    EXPECT_TRUE(list.log.empty()) << "list runs no frame and logs nothing";
}

TEST_F(CommandLineTest, ListShowsEverySettingByTheNameGetTakes) {
    const AplicationSettings record;
    // The pass over the empty store has to come first: the second pass stores four settings in the
    // same file, and nothing takes them out again.
    for (const bool fresh : {true, false}) {
        if (!fresh) {
            Run({"settings", "set", "Fps", "3"});
            Run({"settings", "set", "Gyroscope", "false"});
            Run({"settings", "set", "Color1", "0.2,0.4,0.6,1"});
            Run({"settings", "set", "BatteryFps", "10"});
        }
        const Result list = Run({"settings", "list"});
        EXPECT_EQ(list.status, 0);
        EXPECT_TRUE(list.log.empty());
        const auto rows = Rows(list.out);
        // One row per setting plus the header, so the row of table index i is i + 1.
        ASSERT_EQ(rows.size(), SettingsTable().size() + 1) << list.out;
        EXPECT_EQ(rows[0], (std::vector<std::string>{"NAME", "VALUE", "DEFAULT", "STORED", "MEANING"}));
        for (std::size_t i = 0; i < SettingsTable().size(); ++i) {
            const SettingDescriptor& s = SettingsTable()[i];
            const std::vector<std::string>& row = rows[i + 1];
            ASSERT_EQ(row.size(), 5u) << list.out;
            EXPECT_EQ(row[0], record.*s.key) << "table order";
            // An index says little by itself, so its row must carry a meaning, and where this
            // record knows the labels it must be the label at that index. The bound is asserted
            // before the label is read, since an index past the labels would read outside the
            // vector.
            if (s.kind == SettingKind::Index) {
                EXPECT_FALSE(row[4].empty()) << row[0];
                // StarsType's labels are the star sets the command loaded, which this record lacks.
                if (const std::vector<std::string> labels = OptionLabels(s, record); !labels.empty()) {
                    ASSERT_LT(std::stoul(row[1]), labels.size()) << row[0];
                    EXPECT_EQ(row[4], labels[std::stoul(row[1])])
                        << row[0] << ": the panel's label of its value";
                }
            } else if (s.kind != SettingKind::Hundredths) {
                EXPECT_EQ(row[4], "") << row[0] << ": its value says it";
            }
            // One more command runs for each row, so a value formatted differently by list and by
            // get is found for the setting concerned.
            EXPECT_EQ(Run({"settings", "get", row[0]}).out, row[1] + "\n")
                << "list and get agree on " << row[0];
            if (fresh) {
                EXPECT_EQ(row[1], row[2]) << row[0] << " is at its default";
                EXPECT_EQ(row[3], "no") << row[0];
            }
        }
        if (!fresh) {
            // Positions count from the header at 0 in table order: Fps is 1 and Color1 is 13. A
            // setting added anywhere before Color1 moves these rows.
            EXPECT_EQ(rows[1], (std::vector<std::string>{"Fps", "3", "0", "yes", "45 fps"}));
            EXPECT_EQ(rows[2], (std::vector<std::string>{"GraphicQuality", "4", "4", "no", "80 %"}));
            EXPECT_EQ(rows[3], (std::vector<std::string>{"Gyroscope", "false", "true", "yes", ""}));
            EXPECT_EQ(rows[13], (std::vector<std::string>{"Color1", "0.2,0.4,0.6,0.8", "0.35,0.16,0.55,0.8",
                                                          "yes", ""}));
            EXPECT_EQ(rows.back(), (std::vector<std::string>{"BatteryFps", "10", "7", "yes", "1 fps"}));
        }
    }
}

TEST_F(CommandLineTest, GetDecodesThroughTheLoadRule) {
    // Two entries are stored and the other keys are read without one, so the table covers both
    // decoding and defaults. Color1 was given alpha 1 and reads back as 0.8; ShakePhone was given
    // 0 and prints as false.
    Run({"settings", "set", "Color1", "0.2,0.4,0.6,1"});
    Run({"settings", "set", "ShakePhone", "0"});
    struct Case {
        const char* key;
        const char* printed;
    };
    for (const Case& c :
         {Case{"Color1", "0.2,0.4,0.6,0.8\n"}, Case{"ShakePhone", "false\n"}, Case{"Fps", "0\n"},
          Case{"Gyroscope", "true\n"}, Case{"BackgroundColor", "0.039,0.047,0.122,1\n"},
          Case{"Color2", "0.05,0.3,0.45,0.8\n"}, Case{"BatteryFps", "7\n"}}) {
        const Result r = Run({"settings", "get", c.key});
        EXPECT_EQ(r.status, 0) << c.key;
        EXPECT_EQ(r.out, c.printed) << c.key;
    }
}

TEST_F(CommandLineTest, BadKeysAndValuesExit2AndWriteNothing) {
    // A valid value is stored first, so the raw list at the end proves two things: no refused
    // command added an entry, and none of the refused Fps values replaced the 4.
    Run({"settings", "set", "Fps", "4"});
    struct Case {
        std::vector<std::string> args;
        const char* error; // a part of the one error line
    };
    // A hint is given only when removing the setting's own suffix leaves a known key: Fpsint
    // suggests Fps, but Fpsbool suggests nothing because Fps is not stored as a bool. Keys are
    // case-sensitive, so fps is unknown too. The index cases sit just outside their ranges, such
    // as 11 and -1 for 0..10, and a colour needs four numbers that are each from 0 to 1.
    const Case cases[] = {
        {{"settings", "set", "Fsp", "3"},
         "settings set: unknown key \"Fsp\"; expected one of Fps, GraphicQuality, Gyroscope, GyroscopeSpeed, "
         "RandomTimer, RateCount, RandomStarsType, ShakePhone, BackgroundColor, UseInRandom, StarsType, "
         "SpeedCamera, Color1, Color2, Latitude, Longitude, BatteryFps"},
        {{"settings", "get", "fps"}, "unknown key \"fps\"; expected one of Fps, "},
        // The entry names list --raw shows: the key is the name without its kind's suffix.
        {{"settings", "get", "Fpsint"},
         "settings get: unknown key \"Fpsint\"; did you mean Fps? expected one of Fps, GraphicQuality, "},
        {{"settings", "set", "Gyroscopebool", "1"},
         "unknown key \"Gyroscopebool\"; did you mean Gyroscope? "},
        {{"settings", "get", "BackgroundColorColor"}, "did you mean BackgroundColor? expected one of"},
        {{"settings", "set", "Color2Color", "1,0,0,1"}, "did you mean Color2? expected one of"},
        {{"settings", "get", "Fpsbool"}, "unknown key \"Fpsbool\"; expected one of"},
        {{"settings", "set", "Fps", "11"}, "expected an index into the frame-rate table, 0..10"},
        {{"settings", "set", "Fps", "-1"}, "0..10"},
        {{"settings", "set", "BatteryFps", "11"}, "expected an index into the frame-rate table, 0..10"},
        {{"settings", "set", "BatteryFps", "-1"}, "0..10"},
        {{"settings", "set", "Fps", "3x"}, "\"3x\" is not valid"},
        {{"settings", "set", "GraphicQuality", "15"}, "0..14"},
        {{"settings", "set", "Gyroscope", "yes"}, "expected true, false, 1 or 0"},
        {{"settings", "set", "RateCount", "-2"}, "a count of 0 or more"},
        {{"settings", "set", "UseInRandom", "99999999999"}, "a whole number"},
        {{"settings", "set", "StarsType", "-1"}, "expected an index into the star-set collection"},
        {{"settings", "set", "BackgroundColor", "0.2,0.4,0.6"}, "expected a colour r,g,b,a"},
        {{"settings", "set", "BackgroundColor", "0.2,0.4,0.6,1.5"}, "each number from 0 to 1"},
        {{"settings", "set", "Color2", "0.2,0.4,0.6,nan"}, "expected a colour"},
        {{"settings", "set", "Fps"}, "VALUE is required"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        // Exactly one line, carrying the program's prefix, and nothing on the output, so a script
        // reading the output never takes an error for a value.
        ASSERT_EQ(r.log.size(), 1u) << c.error;
        EXPECT_EQ(r.log[0].rfind("stardrift: ", 0), 0u) << r.log[0];
        EXPECT_NE(r.log[0].find(c.error), std::string::npos) << r.log[0];
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(Run({"settings", "list", "--raw"}).out, "Fpsint\t4\n")
        << "nothing was written by a refused command";
}

TEST_F(CommandLineTest, ResetRestoresDefaultsButLeavesTheGradientColours) {
    Run({"settings", "set", "RateCount", "5"});
    Run({"settings", "set", "Fps", "9"});
    Run({"settings", "set", "BatteryFps", "10"});
    Run({"settings", "set", "Color1", "0.2,0.4,0.6,1"});
    Run({"settings", "set", "Color2", "1,0,0,1"});
    // Taken before the reset as the reference, because the test has no document of its own for
    // Color2.
    const std::string color2 = Entry("Color2Color");

    const Result reset = Run({"settings", "reset"});

    EXPECT_EQ(reset.status, 0);
    EXPECT_TRUE(reset.log.empty()) << "no scene to reapply: " << reset.log.front();
    EXPECT_EQ(Entry("RateCountint"), "0");
    EXPECT_EQ(Entry("Fpsint"), "0");
    EXPECT_EQ(Entry("BatteryFpsint"), "7");
    // SpeedCamera was never set here, yet the reset stores its default: entries are written for
    // settings that had none, not only for those that were changed.
    EXPECT_EQ(Entry("SpeedCameraint"), "3");
    EXPECT_EQ(Entry("Color1Color"), kColor1Document);
    EXPECT_EQ(Entry("Color2Color"), color2);
}

TEST_F(CommandLineTest, SettingsCommandsPrintTheSystemsLinesOnlyWhenVerbose) {
    {
        // The inner scope closes this store before the command opens the same file. The entry is
        // written directly because the set command would refuse text that is not a colour.
        FakeLog storeLog;
        SqlitePreferenceStore store(prefs, storeLog);
        ASSERT_TRUE(store.SetString("BackgroundColorColor", "not a colour document"));
    }
    // A broken colour entry is not treated as a missing one: it reads as four zeros instead of the
    // setting's default colour. The problem is reported only in the verbose run, and the value
    // printed is the same in both.
    const Result quiet = Run({"settings", "get", "BackgroundColor"});
    EXPECT_EQ(quiet.out, "0,0,0,0\n") << "the store's load rule for a broken colour entry";
    EXPECT_TRUE(quiet.log.empty()) << quiet.log.front();
    const Result verbose = Run({"settings", "get", "BackgroundColor", "--verbose"});
    EXPECT_EQ(verbose.out, quiet.out);
    ASSERT_EQ(verbose.log.size(), 1u);
    EXPECT_EQ(verbose.log[0].rfind("Error while loading: Read ERRORS-file.\n", 0), 0u) << verbose.log[0];

    // A refused key is the command's own error, so it is said once with or without --verbose.
    for (const char* flag : {"", "--verbose"}) {
        std::vector<std::string> args{"settings", "get", "Fsp"};
        if (*flag) {
            args.push_back(flag);
        }
        const Result bad = Run(args);
        EXPECT_EQ(bad.status, 2);
        ASSERT_EQ(bad.log.size(), 1u) << flag;
        EXPECT_EQ(bad.log[0].rfind("stardrift: settings get: unknown key \"Fsp\"", 0), 0u) << bad.log[0];
    }
    EXPECT_TRUE(Run({"settings", "get", "Fps"}).log.empty());
    EXPECT_TRUE(Run({"settings", "reset"}).log.empty());

    // Overwriting the file destroys the stored settings, so this step comes last. The store sets
    // the damaged file aside and the command goes on with defaults, which is why get still prints
    // 0.
    std::ofstream(prefs, std::ios::trunc) << "not a database, and long enough to be read as one's header";
    const Result moved = Run({"settings", "get", "Fps"});
    EXPECT_EQ(moved.out, "0\n");
    ASSERT_EQ(moved.log.size(), 1u) << "the store's own problem is said without --verbose";
    EXPECT_NE(moved.log[0].find("moved it to"), std::string::npos) << moved.log[0];
}

TEST_F(CommandLineTest, AGradientColoursFixedAlphaIsSaidWhenItDiffers) {
    struct Case {
        const char* key;
        const char* value;
        const char* shown; // by get afterwards
        const char* line;  // the one host line, or empty
    };
    // The line appears only when the given alpha differs from the stored one: 0.4 and 1 are
    // reported, 0.8 is not. BackgroundColor keeps its own alpha of 0.4, so the rule covers only
    // the two gradient colours.
    for (const Case& c :
         {Case{"Color1", "0.1,0.2,0.3,0.4", "0.1,0.2,0.3,0.8",
               "stardrift: settings set Color1: stored 0.1,0.2,0.3,0.8: the alpha is fixed at 0.8 for this "
               "setting (0.4 was given)"},
          Case{"Color2", "1,0,0,1", "1,0,0,0.8",
               "stardrift: settings set Color2: stored 1,0,0,0.8: the alpha is fixed at 0.8 for this setting "
               "(1 "
               "was given)"},
          Case{"Color2", "0.5,0.5,0.5,0.8", "0.5,0.5,0.5,0.8", ""},
          Case{"BackgroundColor", "0.1,0.2,0.3,0.4", "0.1,0.2,0.3,0.4", ""}}) {
        const Result set = Run({"settings", "set", c.key, c.value});
        EXPECT_EQ(set.status, 0) << c.value;
        // An empty line in the table means that the log must be empty, not that it goes unchecked.
        EXPECT_EQ(set.log, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.value;
        EXPECT_EQ(Run({"settings", "get", c.key}).out, std::string(c.shown) + "\n");
    }
}

// The place is given in degrees and kept in whole hundredths, each within its range; a value with
// more to it than hundredths is stored rounded and says so.
TEST_F(CommandLineTest, ThePlaceIsSetInDegreesAndKeptInWholeHundredths) {
    struct Case {
        const char* key;
        const char* value;
        int status;
        const char* entry; // Latitudeint or Longitudeint afterwards, "" for none stored
        const char* shown; // by get afterwards, when set
        const char* line;  // a part of the one host line, or empty for none
    };
    // -33.8688 degrees is -3386.88 hundredths, stored as -3387 and shown as -33.87. The range is
    // tested on the value as given: 90.004 would round to 9000, which is allowed, but is refused.
    // -0.07 keeps its sign although its whole degrees are 0. Exponents and decimal commas are
    // refused, so only plain decimal text is taken.
    const Case cases[] = {
        {"Latitude", "52.52", 0, "5252", "52.52", ""},
        {"Latitude", "-33.8688", 0, "-3387", "-33.87",
         "stored -33.87: this setting keeps whole hundredths of a "
         "degree (\"-33.8688\" was given)"},
        {"Latitude", "90", 0, "9000", "90", ""},
        {"Latitude", "-90.00", 0, "-9000", "-90", ""},
        {"Latitude", "-0.07", 0, "-7", "-0.07", ""},
        {"Longitude", "-180", 0, "-18000", "-180", ""},
        {"Longitude", "13.4", 0, "1340", "13.4", ""},
        {"Latitude", "90.004", 2, "", "",
         "settings set Latitude: \"90.004\" is not valid; expected degrees from -90 to 90"},
        {"Longitude", "180.5", 2, "", "", "expected degrees from -180 to 180"},
        {"Latitude", "north", 2, "", "", "\"north\" is not valid"},
        {"Latitude", "nan", 2, "", "", "expected degrees from -90 to 90"},
        {"Latitude", "1e1", 2, "", "", "expected degrees"},
        {"Latitude", "52,5", 2, "", "", "expected degrees"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        const std::string entry = std::string(c.key) + "int";
        // The reset clears the place stored by the previous case. Without it, a refused value
        // could be compared with an older entry and the expected state would depend on the order
        // of the table.
        Run({"settings", "reset"});
        const std::string before = Entry(entry);
        const Result set = Run({"settings", "set", c.key, c.value});
        EXPECT_EQ(set.status, c.status);
        if (*c.line) {
            ASSERT_EQ(set.log.size(), 1u);
            EXPECT_NE(set.log[0].find(c.line), std::string::npos) << set.log[0];
        } else {
            EXPECT_TRUE(set.log.empty()) << set.log.front();
        }
        EXPECT_EQ(Entry(entry), *c.entry ? std::string(c.entry) : before) << "a refusal stores nothing";
        if (c.status == 0) {
            EXPECT_EQ(Run({"settings", "get", c.key}).out, std::string(c.shown) + "\n");
        }
    }
}

// Without a stored place the default is where the time zone's entry of tzdata lies (Berlin's is
// +5230+01322), shown by list and stored by a reset; a zone without an entry stands at 0, 0.
TEST_F(CommandLineTest, ThePlaceDefaultsToTheTimeZonesEntry) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/zone1970.tab")) {
        GTEST_SKIP() << "tzdata is not installed (scripts/install-deps installs it)";
    }
    // Filters the full list down to the two place rows, unsplit, so one comparison covers value,
    // default, stored flag and meaning together.
    const auto placeRows = [&] {
        std::vector<std::string> rows;
        std::istringstream lines(Run({"settings", "list"}).out);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("Latitude\t") || line.starts_with("Longitude\t")) {
                rows.push_back(line);
            }
        }
        return rows;
    };
    {
        // The file gives degrees and minutes: 52 degrees 30 minutes is 52.5, and 13 degrees 22
        // minutes is 13.3667, shown as 13.37. The blocks change the zone while the store carries
        // over from one to the next, so their order matters.
        ScopedEnv tz("TZ", "Europe/Berlin");
        EXPECT_EQ(placeRows(), (std::vector<std::string>{"Latitude\t52.5\t52.5\tno\t52.5° N",
                                                         "Longitude\t13.37\t13.37\tno\t13.37° E"}));
        Run({"settings", "set", "Latitude", "10"});
        Run({"settings", "set", "Longitude", "20"});
        EXPECT_EQ(Run({"settings", "reset"}).status, 0);
        // The place is treated differently from the other settings, whose defaults a reset writes
        // out. A stored default would pin the place to the zone in force at the time of the reset.
        EXPECT_EQ(Entry("Latitudeint"), "(absent)") << "a reset returns the place to following the zone";
        EXPECT_EQ(Entry("Longitudeint"), "(absent)");
        EXPECT_EQ(Run({"settings", "get", "Latitude"}).out, "52.5\n");
    }
    {
        // The leading colon is a form that TZ allows and must not stop the zone from being found.
        // 34 degrees 36 minutes south is -34.6 and 58 degrees 27 minutes west is -58.45; the
        // meaning column shows the hemisphere by letter and drops the sign.
        ScopedEnv tz("TZ", ":America/Argentina/Buenos_Aires"); // -3436-05827
        EXPECT_EQ(placeRows(), (std::vector<std::string>{"Latitude\t-34.6\t-34.6\tno\t34.6° S",
                                                         "Longitude\t-58.45\t-58.45\tno\t58.45° W"}))
            << "the reset under another zone pinned nothing";
        // Only the latitude is stored, and the next block reads it under another zone.
        Run({"settings", "set", "Latitude", "10"});
    }
    {
        ScopedEnv tz("TZ", "Etc/UTC");
        EXPECT_EQ(Run({"settings", "get", "Latitude"}).out, "10\n")
            << "a place set by hand stays where it is";
        // With the store file gone the latitude of 10 no longer hides the default, so both rows
        // can show the zone's own answer of zero.
        std::filesystem::remove(prefs);
        EXPECT_EQ(placeRows(),
                  (std::vector<std::string>{"Latitude\t0\t0\tno\t0°", "Longitude\t0\t0\tno\t0°"}));
    }
}

TEST_F(CommandLineTest, StarsTypeRangesOverTheStarSetFilesThatLoad) {
    // One built-in set, one of the user's and one broken file: two sets, whose stars are never made.
    for (const auto& file :
         {dir / "assets" / "stars" / "one.json", dir / "data" / "stardrift" / "stars" / "two.json"}) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"({"layers": [{"shape": "shell", "count": 10}]})";
    }
    std::ofstream(dir / "data" / "stardrift" / "stars" / "three.json") << "{";
    const ScopedEnv assets("STARDRIFT_ASSETS", (dir / "assets").string());
    const ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());

    const Result refused = Run({"settings", "set", "StarsType", "2"});
    EXPECT_EQ(refused.status, 2);
    ASSERT_EQ(refused.log.size(), 2u);
    EXPECT_NE(refused.log[0].find("three.json skipped: "), std::string::npos) << refused.log[0];
    EXPECT_NE(refused.log[1].find("expected an index into the star-set collection, 0..1"), std::string::npos)
        << refused.log[1];
    EXPECT_EQ(Run({"settings", "set", "StarsType", "1"}).status, 0);
}

// A star-set file whose read fails (a link to /proc/self/mem gives EIO) is skipped like a broken
// one: the command still runs.
TEST_F(CommandLineTest, AStarSetFileThatCannotBeReadIsSkippedAndTheCommandRuns) {
    const std::filesystem::path stars = dir / "data" / "stardrift" / "stars";
    std::filesystem::create_directories(stars);
    // Opening this link succeeds and only the read fails, which is a different path from a missing
    // file or from bad JSON.
    std::filesystem::create_symlink("/proc/self/mem", stars / "mem.json");
    const ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());

    const Result r = Run({"settings", "get", "Fps"});

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(r.log, std::vector<std::string>{"stardrift: star set " + (stars / "mem.json").string() +
                                              " skipped: cannot be read: Input/output error"});
}

// A settings command needs the sets only for their count: a folder of broken files names the
// first five and then counts the rest in one line.
TEST_F(CommandLineTest, ASettingsCommandNamesFiveBadStarSetFilesAndCountsTheRest) {
    const std::filesystem::path stars = dir / "data" / "stardrift" / "stars";
    const ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    // Five is the edge: each file is named and no count line follows. With 2000 files, five are
    // named and the last line counts 1995. The folder is emptied between the two sizes so that the
    // files do not add up.
    for (const int files : {5, 2000}) {
        std::filesystem::remove_all(stars);
        std::filesystem::create_directories(stars);
        for (int i = 0; i < files; ++i) {
            // Numbering from 10000 gives each name five digits, so sorting by name and counting by
            // number agree and the five files expected in the log are known. A file holding a
            // single space is reported as empty.
            std::ofstream(stars / ("bad-" + std::to_string(10000 + i) + ".json")) << " ";
        }
        // A command that writes and one that only reads both load the sets, and both must succeed
        // in spite of the bad files.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"settings", "set", "Fps", "3"},
                                                     std::vector<std::string>{"settings", "get", "Fps"}}) {
            const Result r = Run(args);
            EXPECT_EQ(r.status, 0) << files;
            std::vector<std::string> expected;
            for (int i = 0; i < std::min(files, 5); ++i) {
                expected.push_back("stardrift: star set " +
                                   (stars / ("bad-" + std::to_string(10000 + i) + ".json")).string() +
                                   " skipped: it is empty");
            }
            if (files > 5) {
                expected.push_back("stardrift: " + std::to_string(files - 5) +
                                   " more star set files skipped");
            }
            EXPECT_EQ(r.log, expected) << args[1];
        }
    }
}

// A script is a regular file of at most 1 MiB, for every host that takes one: anything else is
// refused in one line before anything is read whole or drawn.
TEST_F(CommandLineTest, AScriptMustBeARegularFileOfAtMostOneMebibyte) {
    const std::string folder = (dir / "folder").string();
    std::filesystem::create_directory(folder);
    const std::string mem = (dir / "mem.txt").string();
    std::filesystem::create_symlink("/proc/self/mem", mem);
    const std::string huge = (dir / "huge.txt").string();
    // The file starts with a valid script and is then stretched to 4 GiB, or 4294967296 bytes. Its
    // size alone must cause the refusal, and a program that read it whole first would need that
    // much memory.
    std::ofstream(huge) << "at 0 quit\n";
    std::filesystem::resize_file(huge, 4ull << 30); // sparse: nothing is written
    const std::string over = (dir / "over.txt").string();
    // One byte past the limit: 1048576 + 1 = 1048577. The largest file accepted is tried at the
    // end of the test.
    std::ofstream(over) << std::string((1 << 20) + 1, '#');
    const std::string regular = ", expected a regular file of at most 1048576 bytes";
    struct Case {
        std::string script;
        std::string why;
    };
    // The folder and the device are refused by their type and the two large files by their size.
    // The link to the process's memory passes both of those checks and fails when it is read, so
    // its line carries the system's reason.
    const Case cases[] = {
        {folder, "it is a folder" + regular},
        {"/dev/zero", "it is a character device" + regular},
        {mem, "Input/output error"},
        {huge, "it is 4294967296 bytes, expected at most 1048576"},
        {over, "it is 1048577 bytes, expected at most 1048576"},
    };
    for (const Case& c : cases) {
        // The second name is the one the message uses. It differs only for preview, whose errors
        // are reported under window.
        for (const auto& [command, host] : {std::pair{"headless", "headless"}, std::pair{"window", "window"},
                                            std::pair{"preview", "window"}, std::pair{"colors", "colors"}}) {
            const Result r = Run({command, "--script", c.script, "--out", (dir / "shots").string()});
            EXPECT_EQ(r.status, 2) << command << " " << c.script;
            EXPECT_EQ(r.log, std::vector<std::string>{"stardrift: " + std::string(host) + ": cannot read " +
                                                      c.script + ": " + c.why})
                << command;
            EXPECT_TRUE(r.out.empty());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "shots")) << "nothing was drawn";

    const std::string largest = (dir / "largest.txt").string();
    const std::string quit = "at 0 shot a.png\nat 0.1 quit\n";
    // The filler is shorter by the commands and one line break, so the file is exactly 1048576
    // bytes: the limit itself is allowed. The hash signs form one long line that the script reader
    // skips, and the run ends at the quit on the last line.
    std::ofstream(largest) << std::string((1 << 20) - quit.size() - 1, '#') << '\n' << quit;
    ASSERT_EQ(std::filesystem::file_size(largest), 1u << 20);
    EXPECT_EQ(Run({"headless", "--no-render", "--script", largest}).status, 0);
}

// What a command echoes from its arguments is quoted, cut to 80 characters and shows control
// characters as \xNN: no argument makes a line run long or reaches the terminal raw.
TEST_F(CommandLineTest, WhatASettingsCommandEchoesIsQuotedCutAndWithoutControlCharacters) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::string frameRates = " is not valid; expected an index into the frame-rate table, 0..10";
    // The cut counts characters of the argument: "13.4" and 76 zeros make the 80 shown. That value
    // ends in a 1 after 120000 zeros, far below what a double can hold, so the note about rounding
    // must come from looking at the text; the parsed number is the same as for a plain 13.4, which
    // gets no note.
    const Case cases[] = {
        {{"settings", "set", "Fps", std::string(120000, '9')},
         "stardrift: settings set Fps: \"" + std::string(80, '9') + "\"..." + frameRates},
        {{"settings", "set", "Fps", "\x1b[31m\a"},
         "stardrift: settings set Fps: \"\\x1b[31m\\x07\"" + frameRates},
        {{"settings", "get", "\x1b]0;title\a"},
         "stardrift: settings get: unknown key \"\\x1b]0;title\\x07\"; expected one of Fps, GraphicQuality, "
         "Gyroscope, GyroscopeSpeed, RandomTimer, RateCount, RandomStarsType, ShakePhone, BackgroundColor, "
         "UseInRandom, StarsType, SpeedCamera, Color1, Color2, Latitude, Longitude, BatteryFps"},
        {{"settings", "set", "Longitude", "13.4" + std::string(120000, '0') + "1"},
         "stardrift: settings set Longitude: stored 13.4: this setting keeps whole hundredths of a degree "
         "(\"13.4" +
             std::string(76, '0') + "\"... was given)"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.log, std::vector<std::string>{c.line});
    }
}

// Arguments the parser cannot place are echoed like any other input, a few of them at most.
TEST_F(CommandLineTest, ArgumentsThatAreNotExpectedAreEchoedQuotedAndCut) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::string help = "; see stardrift --help";
    // 2000 stray words after a complete command: the first five are named and the other 1995 only
    // counted. The cases also cover the singular wording for one argument and the plural for
    // several.
    std::vector<std::string> many = {"settings", "get", "Fps"};
    for (int i = 0; i < 2000; ++i) {
        many.push_back("w" + std::to_string(i));
    }
    const Case cases[] = {
        {{"settings", "get", "Fps", std::string(200, 'y'), "\x1b[31m"},
         "stardrift: The following arguments were not expected: \"" + std::string(80, 'y') +
             "\"... \"\\x1b[31m\"" + help},
        {{"--bogus\a"}, "stardrift: The following argument was not expected: \"--bogus\\x07\"" + help},
        {many, "stardrift: The following arguments were not expected: \"w0\" \"w1\" \"w2\" \"w3\" \"w4\" and "
               "1995 more" +
                   help},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.log, std::vector<std::string>{c.line});
    }
}

TEST_F(CommandLineTest, AnEmptyPrefsPathIsRefused) {
    // Points the default store's place into the test folder. If the empty path were taken as "not
    // given", the command would create its store there, and the check at the end would find the
    // folder.
    const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    // The option is tried after the subcommand and before the command, since it is accepted in
    // both places. The arguments go to RunCommandLine directly because Run replaces an empty path
    // with the fixture's store.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"stardrift", "settings", "get", "Fps", "--prefs", ""},
          std::vector<std::string>{"stardrift", "--prefs", "", "headless", "--no-render", "--frames", "1"}}) {
        std::ostringstream out;
        FakeLog log;
        EXPECT_EQ(RunCommandLine(args, out, log), 2) << args[1];
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"stardrift: --prefs \"\" is not valid; expected the path "
                                           "of a preference store file"});
        EXPECT_TRUE(out.str().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "config")) << "the default store was not used instead";
}

// A stored place out of its range (another program's write, or a damaged file) reads as the
// nearest end of the range, said in one line.
TEST_F(CommandLineTest, AStoredPlaceOutOfRangeReadsClamped) {
    {
        FakeLog storeLog;
        SqlitePreferenceStore store(prefs, storeLog);
        // The values are written past the set command, which would refuse them. The first is the
        // smallest 32-bit integer, which must not overflow on its way to the lower end; it reads
        // as -9000, or -90 degrees. The second is one hundredth above its limit and reads as
        // 18000, or 180 degrees.
        ASSERT_TRUE(store.SetInt("Latitudeint", -2147483648));
        ASSERT_TRUE(store.SetInt("Longitudeint", 18001));
    }
    const Result latitude = Run({"settings", "get", "Latitude"});
    EXPECT_EQ(latitude.out, "-90\n");
    EXPECT_EQ(latitude.log, std::vector<std::string>{"stardrift: Latitudeint holds -2147483648, expected "
                                                     "-9000 to 9000 hundredths of a degree; -9000 is used"});
    const Result longitude = Run({"settings", "get", "Longitude"});
    EXPECT_EQ(longitude.out, "180\n");
    EXPECT_EQ(longitude.log,
              std::vector<std::string>{"stardrift: Longitudeint holds 18001, expected "
                                       "-18000 to 18000 hundredths of a degree; 18000 is used"});
}

// --list-names prints one name per tab-separated field, one element per line, whatever the star
// sets' files say their names are.
TEST_F(CommandLineTest, ListNamesKeepsOneElementPerLineWhateverAStarSetIsNamed) {
    const std::filesystem::path stars = dir / "data" / "stardrift" / "stars";
    std::filesystem::create_directories(stars);
    // In a raw string the escapes reach the file as written, and it is the JSON reader that turns
    // them into a real line break, an escape character and a bell.
    std::ofstream(stars / "evil.json")
        << R"({"name": "two\nlines\u001b]0;title\u0007", "layers": [{"shape": "shell", "count": 1}]})";
    const ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());

    const Result r = Run({"headless", "--list-names", "--no-render"});

    EXPECT_EQ(r.status, 0);
    for (const auto& row : Rows(r.out)) {
        ASSERT_FALSE(row.empty());
        EXPECT_TRUE(row[0] == "element" || row[0] == "channel") << row[0];
        for (const std::string& field : row) {
            EXPECT_TRUE(std::none_of(field.begin(), field.end(), [](char c) {
                // The cast matters where char is signed: bytes of UTF-8 text above 0x7f would be
                // negative there and count as control characters.
                return static_cast<unsigned char>(c) < 0x20;
            })) << field;
        }
    }
    // The set with the unusable name is skipped as a whole, and its line must appear exactly once.
    EXPECT_EQ(std::count_if(r.log.begin(), r.log.end(),
                            [](const std::string& line) {
                                return line.find("evil.json skipped: \"name\" is") != std::string::npos;
                            }),
              1);
}

TEST_F(CommandLineTest, ASaveThatCannotBeMadeDurableExits1) {
    const std::filesystem::path file = dir / "regular-file";
    // A regular file stands where the store's folder would have to be, so the store cannot be
    // created. The arguments are valid, so the status is 1 and not 2. Two lines are expected in
    // this order: the store's, with the path, and then the command's, saying that the value was
    // not saved.
    std::ofstream(file) << "x";
    const Result r = Run({"settings", "set", "Fps", "2"}, (file / "p.db").string());
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.log.size(), 2u);
    EXPECT_NE(r.log[0].find((file / "p.db").string()), std::string::npos)
        << "the store names the path: " << r.log[0];
    EXPECT_NE(r.log[1].find("not saved"), std::string::npos) << r.log[1];
}

TEST_F(CommandLineTest, HeadlessRunsTheStoredSettingsAndRefusesBadOptions) {
    // Index 7 of the frame-rate table is 20 frames per second. Half a second at that rate is 10
    // steps, and the run counts 11 frames, one more than 0.5 times 20.
    Run({"settings", "set", "Fps", "7"});
    const Result r = Run({"headless", "--no-render", "--seconds", "0.5", "--stats", "--verbose"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "CAMERA ||||"), r.log.end());
    EXPECT_EQ(r.out.rfind("stats frames=11 ", 0), 0u)
        << "0.5 s at the stored 20 frames per second: " << r.out;
    EXPECT_EQ(Run({"headless", "--no-render", "--frames", "1", "--start", "922337203685"}).status, 0)
        << "the last second the wall clock's ticks hold";

    const std::string startExpected = "\" is not valid; expected 2026-12-23T10:00:00Z or Unix seconds from 0 "
                                      "to 922337203685";
    // The first value is one second past the latest start. The date is the same second as
    // 922337203685, which was accepted above as a number, so it is refused for the way it is
    // written and not for its range.
    for (const std::string start : {"922337203686", "999999999999", "31197-09-14T02:48:05Z"}) {
        const Result bad = Run({"headless", "--no-render", "--frames", "1", "--start", start});
        EXPECT_EQ(bad.status, 2) << start;
        EXPECT_EQ(bad.log,
                  std::vector<std::string>{"stardrift: headless: --start \"" + start + startExpected})
            << "refused before anything runs, naming the latest start";
    }

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c :
         {Case{{"headless", "--size", "1080by2340"}, "expected WxH"},
          Case{{"headless", "--size", "0x100"}, "expected WxH"},
          Case{{"headless", "--start", "yesterday"}, "expected 2026-12-23T10:00:00Z"},
          Case{{"headless", "--start", "99999999999999"}, "expected 2026-12-23T10:00:00Z"},
          Case{{"headless", "--start", "2026-12-23T10:00:00"}, "expected 2026-12-23T10:00:00Z"},
          Case{{"headless", "--fps", "0"}, "--fps"}}) {
        const Result bad = Run(c.args);
        EXPECT_EQ(bad.status, 2) << c.error;
        ASSERT_FALSE(bad.log.empty());
        // Only the last line is compared, by a part of its text; the full wording of these
        // refusals is checked in the test of runs that would never end.
        EXPECT_NE(bad.log.back().find(c.error), std::string::npos) << bad.log.back();
    }
}

TEST_F(CommandLineTest, RunsPrintTheScenesLinesOnlyWithVerbose) {
    // Without either display variable the run with no command falls back to headless drawing. That
    // run writes a picture to the cache folder, so the cache is moved into the test folder as
    // well.
    const ScopedEnv display("DISPLAY", ""), wayland("WAYLAND_DISPLAY", "");
    const ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    struct Case {
        std::vector<std::string> quiet, verbose; // --verbose as the program's option or the command's
        std::vector<std::string> lines;          // the scene's first lines
    };
    const std::vector<std::string> reports = {"-----ACTIVITY:False", "-----PREVIEW:False"};
    const std::vector<std::string> frames = {"-----ACTIVITY:False", "-----PREVIEW:False", "CAMERA ||||",
                                             "ZOOM ||||"};
    const Case cases[] = {
        {{"headless", "--no-render", "--frames", "2"},
         {"headless", "--no-render", "--frames", "2", "--verbose"},
         frames},
        {{"headless", "--list-names"}, {"--verbose", "headless", "--list-names"}, reports}, // runs no frame
        {{}, {"--verbose"}, frames}, // no command, no display: a few frames headless
    };
    for (const Case& c : cases) {
        for (const bool verbose : {false, true}) {
            const std::vector<std::string>& args = verbose ? c.verbose : c.quiet;
            // The two words are joined only for a case that has a command; the empty argument list
            // must not be indexed.
            const std::string what = c.quiet.empty() ? "(no command)" : c.quiet[0] + " " + c.quiet[1];
            const Result r = Run(args);
            EXPECT_EQ(r.status, 0) << what << ": " << (r.log.empty() ? "" : r.log.back());
            // Each line is looked for in both modes and must be present exactly when verbose is
            // on. The table therefore proves that quiet runs leave the lines out as well as that
            // verbose runs print them.
            for (const std::string& line : c.lines) {
                const bool said = std::find(r.log.begin(), r.log.end(), line) != r.log.end();
                EXPECT_EQ(said, verbose) << what << (verbose ? " --verbose" : "") << ": " << line;
            }
            // A quiet run may still log, as the one without a display does, but only lines that
            // carry the program's own prefix.
            if (!verbose) {
                for (const std::string& line : r.log) {
                    EXPECT_EQ(line.rfind("stardrift: ", 0), 0u) << what << ": " << line;
                }
            }
        }
    }
}

TEST_F(CommandLineTest, TheRunWithoutADisplaySaysWhereItsFrameWentAndWhatToRun) {
    const ScopedEnv display("DISPLAY", ""), wayland("WAYLAND_DISPLAY", "");
    const ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    const Result r = Run({});
    EXPECT_EQ(r.status, 0);
    const std::string frame = (dir / "cache" / "stardrift" / "last-frame.png").string();
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back(),
              "stardrift: no display: drew three seconds of the wallpaper headless, its last frame in " +
                  frame + "; run `stardrift window` on a desktop to see it move");
    EXPECT_TRUE(std::filesystem::is_regular_file(frame));
    // Counting the lines that hold the path, besides comparing the last one, shows that no other
    // part of the run reports the same file again.
    EXPECT_EQ(std::count_if(r.log.begin(), r.log.end(),
                            [&](const std::string& line) { return line.find(frame) != std::string::npos; }),
              1)
        << "one line says where the frame went";
}

TEST_F(CommandLineTest, HeadlessRefusesRunsThatWouldNeverEndAndTimesThatDoNotExist) {
    const std::string seconds =
        "\" is not valid; expected simulated seconds above 0 and at most 31536000 (a year)";
    const std::string frames = "\" is not valid; expected a whole number of frames from 1 to 2147483647";
    const std::string fps = "\" is not valid; expected frames per second from 0.1 to 1000";
    const std::string start =
        "\" is not valid; expected 2026-12-23T10:00:00Z or Unix seconds from 0 to 922337203685";
    const std::string exist = "\" is not valid; expected a date and time that exist (";
    const std::string clock = "hours 0 to 23, minutes and seconds 0 to 59)";
    struct Case {
        const char* option;
        const char* value;
        std::string line; // after "stardrift: headless: OPTION \"VALUE"
    };
    // The limits are tried from just outside: 31536000.5 seconds, 2147483648 frames, 0.09 and
    // 1000.5 frames per second. A start with month 13 gets the general message, while a day that
    // its month lacks gets the month's length. 2100 is no leap year, being divisible by 100 but
    // not by 400, so its February ends at 28. Second 60 is refused even though a leap second would
    // use it.
    const Case cases[] = {
        {"--seconds", "NaN", seconds},
        {"--seconds", "nan", seconds},
        {"--seconds", "inf", seconds},
        {"--seconds", "-inf", seconds},
        {"--seconds", "1e300", seconds},
        {"--seconds", "31536000.5", seconds},
        {"--seconds", "0", seconds},
        {"--seconds", "-1", seconds},
        {"--seconds", "", seconds},
        {"--seconds", "3s", seconds},
        {"--frames", "99999999999999999999", frames},
        {"--frames", "2147483648", frames},
        {"--frames", "0", frames},
        {"--frames", "-3", frames},
        {"--frames", "1.5", frames},
        {"--frames", "NaN", frames},
        {"--fps", "NaN", fps},
        {"--fps", "inf", fps},
        {"--fps", "0.09", fps},
        {"--fps", "1000.5", fps},
        {"--start", "", start},
        {"--start", "2026-13-01T00:00:00Z", start},
        {"--start", "2026-02-30T00:00:00Z", exist + "2026-02 has days 1 to 28, " + clock},
        {"--start", "2100-02-29T00:00:00Z", exist + "2100-02 has days 1 to 28, " + clock},
        {"--start", "2024-04-31T00:00:00Z", exist + "2024-04 has days 1 to 30, " + clock},
        {"--start", "2026-12-23T10:00:60Z", exist + "2026-12 has days 1 to 31, " + clock},
    };
    for (const Case& c : cases) {
        const Result bad = Run({"headless", "--no-render", c.option, c.value});
        EXPECT_EQ(bad.status, 2) << c.option << " " << c.value;
        EXPECT_EQ(bad.log, std::vector<std::string>{std::string("stardrift: headless: ") + c.option + " \"" +
                                                    c.value + c.line})
            << "one line, before anything was assembled";
    }

    // The limits themselves are allowed. The first two pairs give both a frame count and a
    // duration, one of them at its maximum, so the test ends only because a run stops at whichever
    // comes first. 2000 is a leap year, being divisible by 400, and so 29 February is accepted.
    for (const std::vector<std::string>& good :
         {std::vector<std::string>{"--frames", "2", "--seconds", "31536000"},
          std::vector<std::string>{"--frames", "2147483647", "--seconds", "0.05"},
          std::vector<std::string>{"--frames", "1", "--fps", "0.1"},
          std::vector<std::string>{"--frames", "1", "--fps", "1000"},
          std::vector<std::string>{"--frames", "1", "--start", "2024-02-29T23:59:59Z"},
          std::vector<std::string>{"--frames", "1", "--start", "2000-02-29T00:00:00Z"}}) {
        // Each entry of the list holds exactly four words, which the failure message relies on
        // when it prints the second option and its value.
        std::vector<std::string> args{"headless", "--no-render"};
        args.insert(args.end(), good.begin(), good.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << good[2] << " " << good[3] << ": " << (r.log.empty() ? "" : r.log.back());
    }
}

TEST_F(CommandLineTest, WindowPreviewAndColorsRefuseBadOptionsBeforeOpeningAWindow) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::string missing = (dir / "missing.txt").string();
    // Preview's errors are reported under window, the host it shares. The case with a missing
    // script and a bad start expects the line about the start, so options are checked before the
    // script file is read. --stats and --start are refused without a script because both describe
    // a scripted run.
    for (const Case& c : {
             Case{{"window", "--size", "0x5"},
                  "stardrift: window: --size \"0x5\" is not valid; expected WxH, each 1 to 16384"},
             Case{{"preview", "--size", "540"},
                  "stardrift: window: --size \"540\" is not valid; expected WxH, each 1 to 16384"},
             Case{{"window", "--script", missing}, "stardrift: window: cannot read " + missing},
             Case{{"colors", "--size", "12x"},
                  "stardrift: colors: --size \"12x\" is not valid; expected WxH, each 1 to 16384"},
             Case{{"colors", "--script", missing}, "stardrift: colors: cannot read " + missing},
             Case{{"window", "--stats"},
                  "stardrift: window: --stats measures a scripted run; expected --script FILE beside it"},
             Case{{"window", "--start", "2026-12-23T10:00:00Z"},
                  "stardrift: window: --start sets a scripted run's clock; expected --script FILE beside it"},
             Case{{"preview", "--script", missing, "--start", "yesterday"},
                  "stardrift: window: --start \"yesterday\" is not valid; expected 2026-12-23T10:00:00Z or "
                  "Unix "
                  "seconds from 0 to 922337203685"},
             Case{{"wallpaper", "--window-id", "0x1a00003", "--root"},
                  "stardrift: wallpaper: --window-id and --root both name where to draw; expected one of "
                  "them"},
             Case{{"wallpaper", "--window-id", "0xZZ"},
                  "stardrift: wallpaper: --window-id: window id \"0xZZ\" is not valid; expected a window id "
                  "such as 0x1a00003 or 27262979 (xwininfo shows it)"},
         }) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.log, std::vector<std::string>{c.line});
    }
    // This file can be read but holds an unknown command, so the refusal comes from the script's
    // parser and names both the file and the line in it.
    std::ofstream(dir / "bad.txt") << "at 0 wiggle\n";
    const Result bad = Run({"window", "--script", (dir / "bad.txt").string()});
    EXPECT_EQ(bad.status, 2);
    ASSERT_EQ(bad.log.size(), 1u);
    EXPECT_EQ(bad.log[0].rfind("stardrift: script " + (dir / "bad.txt").string() + ": line 1: ", 0), 0u)
        << bad.log[0];
}

TEST_F(CommandLineTest, AScreenSaversWindowIdThatIsNotOneIsRefusedNamingTheVariable) {
    // Without --window-id the window comes from this variable, so the error must name the
    // variable: the user typed no option that could be at fault.
    const ScopedEnv saver("XSCREENSAVER_WINDOW", "window-7");
    const Result r = Run({"wallpaper"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.log, std::vector<std::string>{
                         "stardrift: wallpaper: $XSCREENSAVER_WINDOW: window id \"window-7\" is "
                         "not valid; expected a window id such as 0x1a00003 or 27262979 "
                         "(xwininfo shows it)"});
}

TEST_F(CommandLineTest, TheWallpaperWithoutADisplaySaysSoInOneLineAndExits1) {
    // Only DISPLAY is cleared, since the wallpaper draws through X. A missing display is a failure
    // of the surroundings and not of the arguments, hence status 1.
    const ScopedEnv display("DISPLAY", "");
    const Result r = Run({"wallpaper"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.log,
              std::vector<std::string>{"stardrift: wallpaper: cannot open the X display (none: DISPLAY is "
                                       "not set); expected a running X server (set DISPLAY, or use "
                                       "stardrift headless)"});
    // The stop signals it blocked for its wait are unblocked again.
    sigset_t mask;
    // With no new set given, the call only reads the calling thread's mask. A stop signal left
    // blocked would stay so for the rest of the test program, because the command ran in this same
    // process.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGTERM));
}

TEST(WindowIdText, ReadsHexadecimalAndDecimalIdsOfThirtyTwoBits) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    // 0x1a00003 and 27262979 are the same number in both notations. An id has to be from 1 to
    // 4294967295: zero is refused, and so is 4294967296, which needs a 33rd bit. Signs, leading
    // spaces and trailing letters are refused too, although the C number functions would let them
    // pass.
    const Case cases[] = {
        {"0x1a00003", 0x1a00003u},
        {"0X1A00003", 0x1a00003u},
        {"27262979", 27262979u},
        {"0x1fffffff", 0x1fffffffu},
        {"1", 1u},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"0", std::nullopt},
        {"0x0", std::nullopt},
        {"0x20000000", 0x20000000u}, // no window has it; the display says so, not the text
        {"0xdeadbeef", 0xdeadbeefu},
        {"0xffffffff", 0xffffffffu},
        {"4294967295", 0xffffffffu},
        {"0x100000000", std::nullopt},
        {"4294967296", std::nullopt},
        {"12abc", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
        {"0x-1", std::nullopt},
    };
    for (const Case& c : cases) {
        const stardrift::Result<std::uint32_t> id = ParseWindowId(c.text);
        EXPECT_EQ(id.Ok(), c.id.has_value()) << c.text;
        // The values are compared only when both sides have one. If just one does, the check above
        // has already failed and reading the other would be an error.
        if (id && c.id) {
            EXPECT_EQ(*id, *c.id) << c.text;
        }
    }
}

TEST_F(CommandLineTest, HelpIsAvailableEverywhere) {
    for (const auto& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"settings", "--help"},
          std::vector<std::string>{"settings", "set", "--help"}, std::vector<std::string>{"window", "--help"},
          std::vector<std::string>{"preview", "--help"}, std::vector<std::string>{"colors", "--help"},
          std::vector<std::string>{"status", "--help"}, std::vector<std::string>{"wallpaper", "--help"},
          std::vector<std::string>{"headless", "--help"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage: stardrift"), std::string::npos) << r.out;
        // The condition asks for --verbose in the help of each top command, settings included, and
        // leaves out only the help of settings set, which has three words.
        if (args[0] != "settings" || args.size() == 2) { // settings' subcommands take settings' own
            EXPECT_NE(r.out.find("--verbose"), std::string::npos) << "every command takes it:\n" << r.out;
        }
    }
    EXPECT_NE(Run({"window", "--help"}).out.find("--vsync"), std::string::npos);
    const std::string wallpaper = Run({"wallpaper", "--help"}).out;
    for (const char* option : {"--window-id", "--root", "--stats", "--autostart on|off"}) {
        EXPECT_NE(wallpaper.find(option), std::string::npos) << wallpaper;
    }
    const std::string set = Run({"settings", "set", "--help"}).out;
    EXPECT_NE(set.find("Storage key, e.g. Fps or Color1\n"), std::string::npos) << set;
    EXPECT_NE(set.find("Index, count, degrees, true|false|1|0, or a colour r,g,b,a\n"), std::string::npos)
        << set;
    const std::string settings = Run({"settings", "--help"}).out;
    EXPECT_NE(settings.find("--verbose"), std::string::npos) << settings;
    EXPECT_NE(
        settings.find("except Color1 and Color2, which are left as they are; RateCount's entry is stored "
                      "as 0 without changing the running count"),
        std::string::npos)
        << settings;
}

TEST_F(CommandLineTest, VersionPrintsTheNameAndTheProjectsVersion) {
    const std::string expected = "stardrift " + std::string(BuildVersion()) + "\n";
    EXPECT_EQ(BuildVersion(), "0.1.0") << "CMakeLists.txt's project(VERSION)";
    // The second form puts a command with its own option after --version. The output must still be
    // the version line alone, which shows that status did not run.
    for (const auto& args :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"--version", "status", "--json"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, expected);
        EXPECT_TRUE(r.log.empty()) << r.log.front();
    }
    EXPECT_NE(Run({"--help"}).out.find("--version"), std::string::npos);
}

TEST_F(CommandLineTest, ALineNamingTwoCommandsIsRefusedAndRunsNeither) {
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    // Only top commands are counted: reset belongs to settings and is not named. The first case
    // also has a bad --size value, yet the line is about the two commands, so that check comes
    // before the option's value is judged.
    for (const Case& c : {
             Case{{"status", "colors", "--size", "x"},
                  "stardrift: expected one command, found 2: status and colors; see stardrift --help"},
             Case{{"settings", "reset", "headless", "--no-render"},
                  "stardrift: expected one command, found 2: settings and headless; see stardrift --help"},
             Case{{"window", "preview", "status"},
                  "stardrift: expected one command, found 3: window, preview and status; see stardrift "
                  "--help"},
         }) {
        // The stored 3 is what shows whether a command ran: the reset in the second case would
        // have turned it into 0.
        Run({"settings", "set", "Fps", "3"});
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.log, std::vector<std::string>{c.line});
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(Entry("Fpsint"), "3") << "no command ran: " << c.line;
    }
}

TEST_F(CommandLineTest, ARelativePrefsPathGetsItsFoldersMade) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back before the test ends and
    // its folder is removed. The checks in between are EXPECTs, since a failed ASSERT would return
    // and skip that step.
    std::filesystem::current_path(dir);
    const Result set = Run({"settings", "set", "Fps", "3"}, "newdir/prefs.db");
    EXPECT_EQ(set.status, 0);
    EXPECT_TRUE(set.log.empty()) << set.log.front();
    EXPECT_EQ(Run({"settings", "get", "Fps"}, "newdir/prefs.db").out, "3\n");
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "newdir" / "prefs.db"));
}

// An integer entry that another tool stored as text: get and the wallpaper read decimal text as
// its number, and any other text as absent, with one line naming the entry.
TEST_F(CommandLineTest, IntegersStoredAsTextReadAsTheirNumberOrTheDefault) {
    struct Case {
        const char* text;
        const char* printed;
        bool logged;
    };
    // Only plain decimal text that fits 32 bits counts as a number: "3x", a leading space and
    // 99999999999 read as absent and give the default 0. "-2" is returned as it stands although
    // the set command would refuse it, so get does not apply the table's range.
    for (const Case& c : {Case{"7", "7\n", false}, Case{"-2", "-2\n", false}, Case{"3x", "0\n", true},
                          Case{" 3", "0\n", true}, Case{"99999999999", "0\n", true}}) {
        SCOPED_TRACE(c.text);
        {
            FakeLog quiet;
            SqlitePreferenceStore other(prefs, quiet);
            ASSERT_TRUE(other.SetString("Fpsint", c.text));
        }
        const Result get = Run({"settings", "get", "Fps"});
        EXPECT_EQ(get.status, 0);
        EXPECT_EQ(get.out, c.printed);
        const std::vector<std::string> line = {"stardrift: preferences entry Fpsint in " + prefs +
                                               " holds \"" + c.text +
                                               "\", expected a whole number from -2147483648 to "
                                               "2147483647; using the default"};
        EXPECT_EQ(get.log, c.logged ? line : std::vector<std::string>{});
        // Reading does not repair the entry: the raw list still shows the text that was stored.
        EXPECT_EQ(Entry("Fpsint"), c.text) << "listed as stored";
    }
    {
        FakeLog quiet;
        SqlitePreferenceStore other(prefs, quiet);
        // The same rule has to hold where the setting is used: the text "7" picks 20 frames per
        // second, and half a second gives 11 frames as it does with a stored integer.
        ASSERT_TRUE(other.SetString("Fpsint", "7"));
    }
    const Result r = Run({"headless", "--no-render", "--seconds", "0.5", "--stats"});
    EXPECT_EQ(r.out.rfind("stats frames=11 ", 0), 0u) << "the stored 20 frames per second: " << r.out;
}

// A disk that takes no more bytes (a lowered file-size limit, which stops root too): get and list
// show what is stored, set is refused with the reason and exits 1. In a child, so the limit
// never reaches the test runner.
TEST_F(CommandLineTest, AStoreThatCannotBeWrittenIsStillReadAndRefusesSets) {
    // Stored before the fork and before the limit, so the child finds a complete store that it
    // only has to read.
    Run({"settings", "set", "Fps", "4"});
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ignores SIGXFSZ, because its default action would kill the process at the first
    // write past the limit; ignored, the write fails with an error that the store can report.
    if (child == 0) {
        ::close(pipe[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, the hard one being read first and kept. At 0 no regular
        // file can take another byte. Pipes are not covered by this limit, so the report can still
        // be sent to the parent.
        limit.rlim_cur = 0;
        std::string report = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "cannot lower the limit\n";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"settings", "get", "Fps"},
              std::vector<std::string>{"settings", "list", "--raw"},
              std::vector<std::string>{"settings", "set", "Fps", "2"}}) {
            // The two reads come before the set. Each run adds its status, its output and its log
            // lines to the report, so the parent can compare the three runs as one text.
            const Result r = Run(args);
            report += std::to_string(r.status) + " " + r.out;
            for (const std::string& line : r.log) {
                report += line + "\n";
            }
        }
        // The child leaves through _exit, so it neither returns into the test runner nor runs its
        // exit handlers. A write that is short or fails gives status 2, which the parent reports
        // as a failure.
        const ssize_t sent = ::write(pipe[1], report.data(), report.size());
        ::_exit(sent == static_cast<ssize_t>(report.size()) ? 0 : 2);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[4096];
    // The parent has closed its own writing end first; otherwise read would never see the end of
    // the data and the loop would wait forever. The pipe is drained before waitpid, so a child
    // with a long report cannot block on a full pipe while the parent waits for it.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Each run starts with its status: "0 4" is get's status and value. The set has no output, so
    // its "1 " is followed directly by the log, first the store's line and then the command's,
    // both with the same reason.
    EXPECT_EQ(report, "0 4\n"
                      "0 Fpsint\t4\n"
                      "1 stardrift: cannot save preferences to " +
                          prefs +
                          " (disk I/O error); changes are kept only until exit\n"
                          "stardrift: settings set: not saved: disk I/O error\n");
    // Read in the parent, which has no lowered limit: the refused set left the old value in the
    // file.
    EXPECT_EQ(Entry("Fpsint"), "4");
}

} // namespace
} // namespace stardrift
