// The settings commands on a settings session over fakes: what the session is made of (the star
// sets counted, never built) and what the commands leave in the store. The command line around
// them, over a real SQLite file, is CommandLineTest.
#include "app/cli/SettingsCommands.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

class SettingsCommandsTest : public ::testing::Test {
protected:
    // A star set that counts how often it is built: a settings command must never build one.
    Template CountingStarSet(const char* name) {
        return Template{name, {}, {}, [this](SceneObject&) { ++builds; }};
    }
    std::vector<Template> TwoStarSets() {
        std::vector<Template> sets;
        sets.push_back(CountingStarSet("a"));
        sets.push_back(CountingStarSet("b"));
        return sets;
    }

    int builds = 0;
    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    SettingsSession session{AppServices{&log, &clock, &random, &prefs}, TwoStarSets()};
};

TEST_F(SettingsCommandsTest, NoCommandBuildsAStarSetYetStarsTypeKeepsTheirRange) {
    std::ostringstream out;
    ASSERT_TRUE(prefs.SetInt("StarsTypeint", 1));
    const std::vector<std::function<int()>> commands = {
        [&] { return SettingsList(session, out); },
        [&] { return SettingsListRaw(session, out); },
        [&] { return SettingsGet(session, "StarsType", out); },
        [&] { return SettingsSet(session, "StarsType", "1"); },
        [&] { return SettingsReset(session); },
    };
    for (const auto& command : commands) {
        EXPECT_EQ(command(), 0) << (log.lines.empty() ? "" : log.lines.back());
    }
    EXPECT_EQ(builds, 0) << "the star sets are only counted";
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    EXPECT_EQ(SettingsSet(session, "StarsType", "2"), 2);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("expected an index into the star-set collection, 0..1"), std::string::npos)
        << log.lines[0];
    EXPECT_EQ(prefs.GetInt("StarsTypeint"), 0) << "the reset stored the default; the refusal nothing";
}

TEST_F(SettingsCommandsTest, ResetHelpNamesWhatAResetLeavesFromTheTable) {
    // Color1 and Color2 are the table's LeftAlone rows, RateCount its EntryOnly row (default 0),
    // Latitude and Longitude its Unstored rows.
    EXPECT_EQ(SettingsResetHelp(), "Return every setting to its default, except Color1 and Color2, which are "
                                   "left as they are; RateCount's entry is stored as 0 without changing the "
                                   "running count; Latitude and Longitude lose their entries, so the place "
                                   "follows the time zone again");
}

} // namespace
} // namespace stardrift
