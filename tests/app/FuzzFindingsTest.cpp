// What the fuzzers (fuzz/) found, kept as the inputs they found, one file each in data/fuzz/: each
// reader refuses its input with the one line given, of bounded length. A new finding is a row.
#include "app/cli/SettingsCommands.h"
#include "app/hosts/WallpaperStatus.h"
#include "app/script/Script.h"
#include "app/starsets/StarSetFiles.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace stardrift {
namespace {

std::string Fixture(const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::path(std::getenv("STARDRIFT_TEST_DATA")) / "fuzz" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

// The status file's refusal of the text.
std::string StatusRefusal(const std::string& text) {
    const Result<WallpaperStatus> status = ParseWallpaperStatus(text);
    return status ? "accepted" : status.Error();
}

// The star-set reader's refusal of the text.
std::string StarSetRefusal(const std::string& text) {
    const Result<StarSetDescription> set = ParseStarSet(text, "fixture");
    return set ? "accepted" : set.Error();
}

// The camera-path reader's refusal of the text.
std::string CameraPathRefusal(const std::string& text) {
    const Result<std::vector<Vec3>> path = ParseCameraPath(text);
    return path ? "accepted" : path.Error();
}

// The script parser's refusal of the text.
std::string ScriptRefusal(const std::string& text) {
    const Result<std::vector<TimedCommand>> script = ParseScript(text);
    return script ? "accepted" : script.Error();
}

// `settings set`'s one line for "KEY<TAB>VALUE", over a store in memory.
std::string SettingsSetRefusal(const std::string& input) {
    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    SettingsSession session{AppServices{&log, &clock, &random, &prefs}, {}};
    const std::size_t tab = input.find('\t');
    const int exit = SettingsSet(session, input.substr(0, tab), input.substr(tab + 1));
    EXPECT_TRUE(prefs.entries.empty()) << "a refusal stores nothing";
    if (exit != 2 || log.lines.size() != 1) {
        return "exit " + std::to_string(exit) + " with " + std::to_string(log.lines.size()) + " lines";
    }
    return log.lines[0];
}

struct Finding {
    const char* fixture;
    std::function<std::string(const std::string&)> reader;
    std::string refusal; // a part of the one line
};

void ExpectOneLineRefusals(const std::vector<Finding>& findings) {
    for (const Finding& f : findings) {
        const std::string line = f.reader(Fixture(f.fixture));
        EXPECT_NE(line.find(f.refusal), std::string::npos) << f.fixture << ": " << line;
        EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << f.fixture << ": " << line;
        EXPECT_LT(line.size(), 400u) << f.fixture << ": " << line;
    }
}

// Found by the fuzzers: refusals that were raw (a line break, an escape sequence), long (a token
// quoted whole), or an abort (a number beyond double range, 7E700, ended `status` with the JSON
// library's out_of_range), and a star set accepted with an escape sequence in its name.
TEST(FuzzFindings, EachReaderRefusesWhatItsFuzzerFoundInOneLine) {
    ExpectOneLineRefusals({
        {"settings-key-with-newline", SettingsSetRefusal, "unknown key \"Fps\\x0aGyroscope\""},
        {"script-long-word.txt", ScriptRefusal, "line 1: unknown command \"mdmpdosdmrsdmN"},
        {"status-number-overflow.json", StatusRefusal, "a number is too large"},
        {"status-long-token.json", StatusRefusal, "not valid JSON"},
        {"star-set-control-name.json", StarSetRefusal, "\"name\""},
        {"star-set-newline-key.json", StarSetRefusal, "unknown key \"\\x0a\""},
        {"camera-path-newline-key.json", CameraPathRefusal, "unknown key \"\\x0a\""},
    });
}

} // namespace
} // namespace stardrift
