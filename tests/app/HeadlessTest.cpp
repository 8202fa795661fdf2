// The headless host end to end, logic only (no GL): scripts drive the assembled app through its
// widgets and channels as a user would, and the log and the stored entries show the roads.
#include "app/HeadlessHost.h"
#include "platform/fake/FakeLog.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace stardrift {
namespace {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-headless-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int Run(const std::string& script, HeadlessOptions options = {}) {
        std::ofstream(dir / "script.txt") << script;
        options.script = (dir / "script.txt").string();
        options.prefs = (dir / "p.db").string();
        options.render = false;
        options.startUtcTicks = 1'800'000'000LL * 10'000'000LL;
        std::ostringstream out;
        log.Clear();
        return RunHeadless(options, out, log, {});
    }
    std::optional<std::int32_t> StoredInt(const std::string& name) {
        FakeLog quiet;
        SqlitePreferenceStore prefs(dir / "p.db", quiet);
        return prefs.GetInt(name);
    }
    std::size_t Count(std::string_view line) const { return log.Count(line); }

    std::filesystem::path dir;
    FakeLog log;
};

TEST_F(HeadlessTest, StartUpRunsInOrder) {
    ASSERT_EQ(Run("at 0.1 quit\n"), 0);
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "-----ACTIVITY:False");
    EXPECT_EQ(log.lines[1], "-----PREVIEW:False");
    const auto camera = std::find(log.lines.begin(), log.lines.end(), "CAMERA ||||");
    ASSERT_NE(camera, log.lines.end());
    EXPECT_EQ(*(camera + 1), "ZOOM ||||") << "the controller applies, then the zoom opens the lens";
}

TEST_F(HeadlessTest, ASettingChangedInTheOverlayIsStoredAndApplied) {
    ASSERT_EQ(Run("at 0 host activity true\n"
                  "at 0.1 click openSettingsButton\n"
                  "at 0.2 select fpsDropdown 3\n"
                  "at 0.3 click closeSettingsButton\n"
                  "at 0.5 quit\n"),
              0)
        << log.lines.back();
    EXPECT_EQ(StoredInt("Fpsint"), 3);
    EXPECT_EQ(Count("-----ACTIVITY:True"), 1u);
}

TEST_F(HeadlessTest, ARandomThemeChangeHappensOnceWhenTheIntervalIsUp) {
    ASSERT_EQ(Run("at 0 host activity true\n"
                  "at 0.1 click openSettingsButton\n"
                  "at 0.2 toggle randomToggle on\n"
                  "at 0.3 clock +299\n"
                  "at 0.4 clock +1\n"
                  "at 1 quit\n"),
              0);
    EXPECT_EQ(Count("CHANGE THEME"), 1u);
    const auto stored = StoredInt("StarsTypeint");
    ASSERT_TRUE(stored.has_value()) << "the drawn index is stored";
    EXPECT_GE(*stored, 0);
}

TEST_F(HeadlessTest, TheRateButtonAlternatesAndStoresTheCount) {
    ASSERT_EQ(Run("at 0 host activity true\n"
                  "at 0.1 click openSettingsButton\n"
                  "at 0.2 click rateButton\n"
                  "at 0.3 click rateButton\n"
                  "at 0.4 click rateButton\n"
                  "at 0.5 quit\n"),
              0);
    EXPECT_EQ(Count("START REVIEW : 0"), 1u);
    EXPECT_EQ(Count("RATE IT : 1"), 1u);
    EXPECT_EQ(Count("RATE IT : 2"), 1u);
    EXPECT_EQ(Count("utility: review"), 1u);
    EXPECT_EQ(Count("utility: open market://details?id=com.brisvel.stardrift"), 2u);
    EXPECT_EQ(StoredInt("RateCountint"), 3);
}

TEST_F(HeadlessTest, NamesThatDoNotExistOrAreHiddenStopTheRunWhenReached) {
    EXPECT_EQ(Run("at 0.1 click noSuchButton\n"), 2);
    EXPECT_EQ(log.lines.back(), "stardrift: script line 1: no element named \"noSuchButton\"");
    EXPECT_EQ(Run("at 0.1 select fpsDropdown 3\n"), 2);
    EXPECT_EQ(log.lines.back(), "stardrift: script line 1: \"fpsDropdown\" is hidden, so it cannot be used");
    EXPECT_EQ(Run("at 0.1 raise nothing\n"), 2);
    EXPECT_EQ(log.lines.back(), "stardrift: script line 1: no channel named \"nothing\"");
}

TEST_F(HeadlessTest, ABadScriptLineStopsBeforeTheFirstFrame) {
    EXPECT_EQ(Run("at 0 quit\nat 1 fly away\n"), 2);
    ASSERT_EQ(log.lines.size(), 1u) << "nothing ran";
    EXPECT_NE(log.lines[0].find("line 2: unknown command \"fly\""), std::string::npos) << log.lines[0];
}

} // namespace
} // namespace stardrift
