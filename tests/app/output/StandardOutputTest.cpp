// The commands that print, run as a user runs them with standard output on a full disk
// (/dev/full): each says so in one line on standard error and exits 1, rather than 0 with
// nothing said; with a writable output they print and exit 0.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ReadAll;

class StandardOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    struct Ran {
        int status;
        std::string err;
    };
    Ran Run(std::vector<std::string> args, const std::string& outPath) {
        args.insert(args.begin(), STARDRIFT_EXECUTABLE);
        args.push_back("--prefs");
        args.push_back((dir / "p.db").string());
        std::vector<std::string> env = {
            "HOME=" + dir.string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
            "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_CACHE_HOME=" + (dir / "cache").string()};
        for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "STARDRIFT_ASSETS"}) {
            if (const char* value = std::getenv(keep)) {
                env.push_back(std::string(keep) + "=" + value);
            }
        }
        const int status = testing::RunToEnd(args, env, outPath, (dir / "err.txt").string());
        return {status, ReadAll(dir / "err.txt")};
    }

    std::filesystem::path dir;
};

TEST_F(StandardOutputTest, ACommandWhoseOutputCannotBeWrittenSaysSoAndExits1) {
    ASSERT_EQ(Run({"settings", "set", "Fps", "3"}, (dir / "out.txt").string()).status, 0) << "for list --raw";
    const std::vector<std::vector<std::string>> commands = {
        {"settings", "list"},
        {"settings", "list", "--raw"},
        {"settings", "get", "Fps"},
        {"headless", "--list-names", "--no-render"},
        {"headless", "--stats", "--no-render", "--frames", "2"},
        {"--help"},
    };
    for (const std::vector<std::string>& command : commands) {
        const Ran full = Run(command, "/dev/full");
        EXPECT_EQ(full.status, 1) << command[0] << " " << command.back();
        // A headless run's own log lines come first; the refusal is the last line, and the only one.
        const std::string line = "stardrift: cannot write standard output: No space left on device\n";
        EXPECT_TRUE(full.err.ends_with(line)) << command[0] << " " << command.back() << ": " << full.err;
        EXPECT_EQ(full.err.find("cannot write"), full.err.size() - line.size() + 11) << full.err;

        const Ran written = Run(command, (dir / "out.txt").string());
        EXPECT_EQ(written.status, 0) << command[0] << " " << command.back() << ": " << written.err;
        EXPECT_FALSE(ReadAll(dir / "out.txt").empty()) << command[0] << " " << command.back();
    }
}

} // namespace
} // namespace stardrift
