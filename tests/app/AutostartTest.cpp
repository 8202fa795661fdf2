// `stardrift wallpaper --autostart on|off` through the command line, in a temporary config home:
// the entry written whole with this program's absolute path and store, replaced and removed,
// a bad value refused without touching it; and the Exec quoting over a table of awkward paths.
#include "app/hosts/Autostart.h"
#include "app/cli/CommandLine.h"
#include "backends/fake/FakeLog.h"
#include "backends/os/OsServices.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ReadAll;
using testing::ScopedEnv;

// Drives the autostart switch through RunCommandLine, in process, with the config home inside a
// fresh temporary folder. SetUp must point XDG_CONFIG_HOME there before a command runs, because
// the command finds the entry's place from it; the tests then compare exit status, output, log and
// the entry file itself. State passes between the runs of one test only through that file. The
// last suite needs no fixture and calls DesktopExec directly on lists of words.
class AutostartTest : public ::testing::Test {
protected:
    // Only the temporary folder is made; config and config/autostart are left missing, so the
    // first "on" has to create them and the write-failure test can put a file in their place.
    // mkdtemp fills in the X's in place, so the pattern is a writable array and is read only after
    // the call.
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-autostart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        config.emplace("XDG_CONFIG_HOME", (dir / "config").string());
        entry = dir / "config" / "autostart" / "stardrift-wallpaper.desktop";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    struct Ran {
        int status;
        std::string out;
        std::vector<std::string> log;
    };
    // Callers pass the words after the program's name, which is inserted here. The stream and the
    // log are new on each call, so a result holds nothing from an earlier run.
    Ran Run(std::vector<std::string> args) {
        args.insert(args.begin(), "stardrift");
        std::ostringstream out;
        FakeLog log;
        const int status = RunCommandLine(args, out, log);
        return {status, out.str(), log.lines};
    }
    // The command runs inside the test binary, so ExecutablePath gives the same file here as in
    // the written entry. The fallback text keeps a failed lookup from being dereferenced.
    static std::string Program() {
        const Result<std::filesystem::path> self = ExecutablePath();
        return self ? self->string() : "(unknown)";
    }

    std::filesystem::path dir;
    std::filesystem::path entry;
    // Optional because the variable's value depends on the folder that SetUp makes.
    std::optional<ScopedEnv> config;
};

TEST_F(AutostartTest, OnWritesTheEntryWithThisProgramAndItsStoreAndOffRemovesIt) {
    // The space makes the store path a word that Exec has to quote, while the program's path is
    // expected bare; the test binary must therefore lie at a path without characters that need
    // quotes.
    const std::string prefs = (dir / "my prefs.db").string();
    Ran on = Run({"wallpaper", "--autostart", "on", "--prefs", prefs});
    ASSERT_EQ(on.status, 0) << (on.log.empty() ? "" : on.log[0]);
    EXPECT_EQ(on.out, "autostart on: the desktop wallpaper starts at each login (" + entry.string() + ")\n");
    EXPECT_TRUE(on.log.empty());
    EXPECT_EQ(ReadAll(entry), "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=stardrift wallpaper\n"
                              "Comment=The animated stars behind the desktop's windows, on every monitor\n"
                              "Exec=" +
                                  Program() + " wallpaper --prefs \"" + prefs +
                                  "\"\n"
                                  "Terminal=false\n"
                                  "NoDisplay=true\n"
                                  "X-GNOME-Autostart-enabled=true\n");
    struct stat st {};
    ASSERT_EQ(stat(entry.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the session reads it, whatever the umask";

    // On again without a store: replaced whole, nothing left beside it.
    on = Run({"wallpaper", "--autostart", "on"});
    ASSERT_EQ(on.status, 0);
    EXPECT_NE(ReadAll(entry).find("\nExec=" + Program() + " wallpaper\n"), std::string::npos)
        << ReadAll(entry);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(entry.parent_path())) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"stardrift-wallpaper.desktop"});

    Ran off = Run({"wallpaper", "--autostart", "off"});
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(off.out, "autostart off: removed " + entry.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Turning off twice is no error: the second run exits 0 too and only its message differs.
    off = Run({"wallpaper", "--autostart", "off"});
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(off.out, "autostart off: it was off already, there is no " + entry.string() + "\n");
}

TEST_F(AutostartTest, AValueOtherThanOnOrOffIsRefusedAndTheEntryKept) {
    ASSERT_EQ(Run({"wallpaper", "--autostart", "on"}).status, 0);
    const std::string before = ReadAll(entry);
    // The match is exact: upper case, an empty value and a trailing space are refused. Comparing
    // the file afterwards would show both a rewrite and a removal, which "off " could cause if it
    // were trimmed.
    for (const char* value : {"yes", "ON", "", "off "}) {
        SCOPED_TRACE(value);
        const Ran bad = Run({"wallpaper", "--autostart", value});
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.log,
                  std::vector<std::string>{"stardrift: wallpaper: --autostart \"" + std::string(value) +
                                           "\" is not valid; expected on or off"});
        EXPECT_EQ(ReadAll(entry), before);
    }
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsSaidAndExits1) {
    // A regular file named config makes it impossible to create config/autostart. The arguments
    // were valid, so the status is 1 rather than 2, and only the start of the line is compared
    // because the system's reason follows it.
    std::ofstream(dir / "config") << "a file where the folder should be";
    const Ran on = Run({"wallpaper", "--autostart", "on"});
    EXPECT_EQ(on.status, 1);
    EXPECT_EQ(on.out, "");
    ASSERT_EQ(on.log.size(), 1u);
    EXPECT_EQ(on.log[0].rfind("stardrift: wallpaper: cannot turn autostart on: cannot make the folder " +
                                  entry.parent_path().string() + ": ",
                              0),
              0u)
        << on.log[0];
}

TEST_F(AutostartTest, ItIsNotCombinedWithWhereOrHowToDraw) {
    // The refusal names the three options together, whichever one was given, and comes before the
    // entry is written.
    for (const std::vector<std::string>& more :
         {std::vector<std::string>{"--root"}, {"--window-id", "0x1a00003"}, {"--stats"}}) {
        SCOPED_TRACE(more[0]);
        std::vector<std::string> args = {"wallpaper", "--autostart", "on"};
        args.insert(args.end(), more.begin(), more.end());
        const Ran ran = Run(args);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.log,
                  std::vector<std::string>{"stardrift: wallpaper: --autostart only sets whether the "
                                           "wallpaper starts at login; expected it without --window-id, "
                                           "--root or --stats"});
        EXPECT_FALSE(std::filesystem::exists(entry));
    }
}

TEST(DesktopExecTest, WordsAreQuotedWhereTheEntryFormatReservesACharacter) {
    struct Case {
        std::vector<std::string> command;
        std::string exec;
    };
    // For /a"b/stardrift the quoting step puts one backslash before the inner quote and the
    // value's escape makes it two; a backslash in the path becomes two and then four. A line break
    // becomes a single backslash and n, so it is not doubled. An empty word is written as a pair
    // of quotes, or the argument would vanish.
    const std::vector<Case> cases = {
        {{"/usr/bin/stardrift", "wallpaper"}, "/usr/bin/stardrift wallpaper"},
        {{"/opt/star drift/stardrift", "wallpaper"}, "\"/opt/star drift/stardrift\" wallpaper"},
        // Inside quotes ", `, $ and \ take a backslash; then the value's own escape doubles
        // every backslash once more.
        {{"/a\"b/stardrift"}, "\"/a\\\\\"b/stardrift\""},
        {{"/$HOME/x`y`"}, "\"/\\\\$HOME/x\\\\`y\\\\`\""},
        {{"/back\\slash"}, "\"/back\\\\\\\\slash\""},
        // % starts a field code: doubled, quoted or not.
        {{"/100%/stardrift", "--prefs", "/p 50%.db"}, "/100%%/stardrift --prefs \"/p 50%%.db\""},
        {{"/it's", "a;b", "(c)"}, "\"/it's\" \"a;b\" \"(c)\""},
        {{"/line\nbreak"}, "\"/line\\nbreak\""},
        {{""}, "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(DesktopExec(c.command), c.exec);
    }
}

} // namespace
} // namespace stardrift
