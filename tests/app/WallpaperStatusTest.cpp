// The wallpaper's status file in a temporary runtime folder: written and read back whole, each
// kind of damage named in one line with the file left as it was, removal only by its writer,
// and which processes count as a running wallpaper (a live stardrift does; an ended one, one not
// yet reaped and another program that got the pid do not).
#include "app/hosts/WallpaperStatus.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ReadAll;
using testing::ScopedEnv;
using testing::SleepingProcess;

// Drives the wallpaper status functions against a real folder tree under /tmp, with
// XDG_RUNTIME_DIR pointed into it so that writer, reader and remover find the same place. A test
// either goes through WriteWallpaperStatus or puts raw text or odd folders there itself, then
// checks what reading, the running check and removal make of them. Error lines are compared whole,
// so a change of wording in the status code has to be made here too. SetUp makes the runtime
// folder but not the stardrift folder in it, which is left to the writer or to the test.
class WallpaperStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over
        // the six X's in place.
        char pattern[] = "/tmp/stardrift-status-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        runtime.emplace("XDG_RUNTIME_DIR", (dir / "run").string());
        std::filesystem::create_directory(dir / "run");
        // The mode given at creation is cut by the umask, and the usual result, 0755, is one the
        // status code refuses as open to others. Setting it outright makes the tests independent
        // of the umask.
        chmod((dir / "run").c_str(), 0700); // as a session's runtime folder is
    }
    // GoogleTest calls this after a failed ASSERT as well, so the folder and whatever a test left
    // in it go either way.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path StatusFile() const { return dir / "run" / "stardrift" / "status.json"; }
    // Puts text in place without the writer, for contents the writer would never produce. The
    // folder gets mode 0700, since otherwise the reader would refuse the folder before it looked
    // at the text. The stream is a temporary, closed at the end of its statement, so the text is
    // on disk when this returns; opening it truncates, so a later call replaces the earlier text.
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(StatusFile().parent_path());
        chmod(StatusFile().parent_path().c_str(), 0700);
        std::ofstream(StatusFile(), std::ios::binary) << text;
    }
    // A valid status that differs between tests only in its pid. The values go by position, and
    // the rate cap is the last field here although the JSON puts fps_cap right after fps: 30.0 is
    // the rate, 1.25 the CPU milliseconds per frame, 9000 the frames drawn, and nullopt means no
    // cap.
    static WallpaperStatus Drawing(int pid) {
        return {pid,
                WallpaperState::Drawing,
                PauseReason::None,
                false,
                30.0,
                1.25,
                {{"HDMI-1", 1920, 1080}},
                9000,
                std::nullopt};
    }

    std::filesystem::path dir;
    // Optional because its value depends on the folder name, which is known only once SetUp has
    // made the folder.
    std::optional<ScopedEnv> runtime;
};

TEST_F(WallpaperStatusTest, WhatIsWrittenReadsBackWhole) {
    // Each pause reason appears once, along with an empty surface list and an output name whose
    // quotes and non-ASCII letter need correct escaping. The frame count 18446744073709551 lies
    // above 2^53, where doubles no longer hold each whole number: passed through one it would come
    // back as 18446744073709552 and the comparison would fail.
    const std::vector<WallpaperStatus> cases = {
        Drawing(12345),
        {4194304,
         WallpaperState::Drawing,
         PauseReason::None,
         true,
         143.75,
         0.0,
         {{"DP-1", 2560, 1440}, {"eDP-1", 1920, 1200, true}, {"HDMI-1 \"TV\" ü", 3840, 2160}},
         18446744073709551ULL,
         20.0},
        {7, WallpaperState::Paused, PauseReason::Covered, false, 0.0, 0.0, {}, 0, std::nullopt},
        {7, WallpaperState::Paused, PauseReason::Locked, true, 12.5, 3.0, {{"VGA-0", 1024, 768}}, 1, 0.5},
        {7, WallpaperState::Paused, PauseReason::ScreenOff, false, 0.0, 0.0, {}, 0, std::nullopt},
        {7, WallpaperState::Paused, PauseReason::ScreenSaver, false, 0.0, 0.0, {}, 0, std::nullopt},
        {7, WallpaperState::Paused, PauseReason::Asleep, false, 0.0, 0.0, {}, 0, std::nullopt},
    };
    // Each write goes over the status of the case before it, so the loop also shows that a file
    // already there is replaced.
    for (const WallpaperStatus& status : cases) {
        SCOPED_TRACE(WallpaperStatusJson(status));
        ASSERT_TRUE(WriteWallpaperStatus(status).Ok());
        Result<WallpaperStatus> read = ReadWallpaperStatus();
        ASSERT_TRUE(read.Ok()) << read.Error();
        EXPECT_EQ(*read, status);
    }
    // The folder is the user's alone, and no temporary file is left beside the status.
    struct stat st {};
    ASSERT_EQ(stat(StatusFile().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The whole listing is compared, not just the presence of the status, so a temporary file left
    // by any of the seven writes would show up as a second name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(StatusFile().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"status.json"});
}

TEST_F(WallpaperStatusTest, TheFileNamesEveryFieldAndNullForNoReason) {
    ASSERT_TRUE(WriteWallpaperStatus(Drawing(12345)).Ok());
    // Compared byte for byte: the order of the keys, the decimal in 30.0, the covered flag written
    // even when false, and the newline at the end are all part of the format.
    EXPECT_EQ(ReadAll(StatusFile()),
              "{\"pid\":12345,\"state\":\"drawing\",\"reason\":null,\"battery\":false,\"fps\":30.0,"
              "\"fps_cap\":null,\"cpu_ms_per_frame\":1.25,\"surfaces\":[{\"output\":\"HDMI-1\",\"width\":"
              "1920,\"height\":1080,\"covered\":false}],"
              "\"frames_drawn\":9000}\n");
}

TEST_F(WallpaperStatusTest, ADamagedFileIsNamedWithWhatIsWrongAndLeftAsItWas) {
    const std::string good = WallpaperStatusJson(Drawing(12345));
    // The good file with one key's value replaced by raw JSON text.
    const auto with = [&](const std::string& key, const std::string& value) {
        // The 3 skips the two quotes and the colon. For pid in {"pid":12345,... the match is at 1,
        // so the value starts at 1 + 3 + 3 = 7. Searching with the closing quote and colon keeps
        // fps from matching fps_cap.
        const std::size_t at = good.find("\"" + key + "\":") + key.size() + 3;
        // A plain value ends at the next comma or brace. An array has commas of its own, so the
        // search starts from its closing bracket instead. This holds because no value in the good
        // text has a comma inside a string or an array within an array.
        const std::size_t end = good.find_first_of(",}", good[at] == '[' ? good.find(']', at) : at);
        return good.substr(0, at) + value + good.substr(end);
    };
    struct Case {
        std::string text;
        std::string problem;
    };
    // Each text breaks one rule, and the expected problem shows which check speaks first. The 7000
    // nested brackets come to 14000 bytes, which stays under the 16384 limit and so reaches the
    // parser, while 20000 spaces are refused for their size. 300 nines still fit a double and fail
    // the pid's range as 1e+300; 400 nines do not fit and fail in parsing. A reason beside the
    // state drawing is refused although each value is valid alone.
    const std::vector<Case> cases = {
        {"", "it is empty"},
        {"{\"pid\":12",
         "not valid JSON: parse error at line 1, column 10: syntax error while parsing object - "
         "unexpected end of input; expected '}'"},
        {"[1,2]", "it holds array, expected an object"},
        {"{}", "it has no \"pid\""},
        {with("pid", "\"12\""), "\"pid\" is \"12\", expected a whole number 1 to 2147483647"},
        {with("pid", "0"), "\"pid\" is 0, expected a whole number 1 to 2147483647"},
        {with("pid", "99999999999"), "\"pid\" is 99999999999, expected a whole number 1 to 2147483647"},
        {with("state", "\"dancing\""), "\"state\" is \"dancing\", expected \"drawing\" or \"paused\""},
        {with("reason", "\"bored\""), "\"reason\" is \"bored\", expected null, \"covered\", \"locked\", "
                                      "\"screen-off\", \"screen-saver\" or \"asleep\""},
        {with("reason", "\"covered\""),
         "\"reason\" is \"covered\", expected null while \"state\" is \"drawing\""},
        {with("battery", "1"), "\"battery\" is 1, expected true or false"},
        {with("fps", "-1"), "\"fps\" is -1, expected a number 0 or more"},
        {with("fps_cap", "0"), "\"fps_cap\" is 0, expected null or a number above 0"},
        {with("fps_cap", "\"20\""), "\"fps_cap\" is \"20\", expected null or a number above 0"},
        {with("cpu_ms_per_frame", "\"fast\""),
         "\"cpu_ms_per_frame\" is \"fast\", expected a number 0 or more"},
        {with("surfaces", "{}"), "\"surfaces\" is {}, expected an array of {output, width, height}"},
        {with("surfaces", "[{\"output\":\"DP-1\",\"width\":0,\"height\":1}]"),
         "\"surfaces[0].width\" is 0, expected a whole number 1 to 65535"},
        {with("surfaces", "[{\"width\":10,\"height\":10}]"), "it has no \"output\""},
        {with("surfaces", "[{\"output\":3,\"width\":10,\"height\":10}]"),
         "\"surfaces[0].output\" is 3, expected an output name"},
        {with("surfaces", "[{\"output\":\"DP-1\",\"width\":10,\"height\":10,\"covered\":\"yes\"}]"),
         "\"surfaces[0].covered\" is \"yes\", expected true or false"},
        {with("frames_drawn", "-1"),
         "\"frames_drawn\" is -1, expected a whole number 0 to 9223372036854775807"},
        {std::string(20000, ' '), "it is 20000 bytes, expected at most 16384"},
        // Numbers beyond what a double holds: the library refuses them while parsing.
        {with("pid", "1e400"), "a number is too large: number overflow parsing '1e400'"},
        {with("frames_drawn", "-1e999"), "a number is too large: number overflow parsing '-1e999'"},
        {with("pid", std::string(400, '9')),
         "a number is too large: number overflow parsing '" + std::string(37, '9') + "...'"},
        // Nested as deep as the file's size allows: named without walking all of it.
        {with("pid", std::string(7000, '[') + std::string(7000, ']')),
         "\"pid\" is [...], expected a whole number 1 to 2147483647"},
        {with("pid", std::string(300, '9')), "\"pid\" is 1e+300, expected a whole number 1 to 2147483647"},
        {with("surfaces", "[{\"output\":\"DP-1\",\"width\":1e400,\"height\":1}]"),
         "a number is too large: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        // Cut short because some of the texts run to thousands of characters.
        SCOPED_TRACE(c.text.substr(0, 80));
        WriteFile(c.text);
        Result<WallpaperStatus> read = ReadWallpaperStatus();
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.Error(), "status file " + StatusFile().string() + " is damaged: " + c.problem);
        // Damaged and missing are kept apart: the file is there, yet no wallpaper counts as
        // running on its word.
        EXPECT_FALSE(WallpaperStatusMissing());
        EXPECT_FALSE(WallpaperRunning());
        RemoveWallpaperStatus(); // not provably ours: kept
        EXPECT_EQ(ReadAll(StatusFile()), c.text);
    }
}

TEST_F(WallpaperStatusTest, KeysItDoesNotKnowArePassedOver) {
    std::string text = WallpaperStatusJson(Drawing(12345));
    // Position 1 is just after the opening brace, and the trailing comma joins the new keys to
    // pid, so the text stays valid JSON. One of them starts like the known key surfaces and must
    // not be taken for it.
    text.insert(1, "\"gpu\":\"llvmpipe\",\"surfaces_hidden\":[1],");
    WriteFile(text);
    Result<WallpaperStatus> read = ReadWallpaperStatus();
    ASSERT_TRUE(read.Ok()) << read.Error();
    EXPECT_EQ(*read, Drawing(12345));
}

// A wallpaper started before the rate cap existed writes no fps_cap: it caps nothing.
TEST_F(WallpaperStatusTest, AFileWithoutTheCapReadsAsNoCap) {
    WallpaperStatus capped = Drawing(12345);
    capped.fpsCap = 20.0;
    std::string text = WallpaperStatusJson(capped);
    const std::string cap = "\"fps_cap\":20.0,";
    // Without this check, a change in how the cap is written would make the erase below throw on
    // npos instead of failing with the text shown.
    ASSERT_NE(text.find(cap), std::string::npos) << text;
    text.erase(text.find(cap), cap.size());
    WriteFile(text);
    Result<WallpaperStatus> read = ReadWallpaperStatus();
    ASSERT_TRUE(read.Ok()) << read.Error();
    EXPECT_EQ(*read, Drawing(12345));
}

// A wallpaper started before the surfaces said whether they are covered: none is.
TEST_F(WallpaperStatusTest, ASurfaceWithoutCoveredReadsAsNotCovered) {
    WallpaperStatus status = Drawing(12345);
    // One surface is covered when written, so reading it back as false can only come from the
    // missing key.
    status.surfaces = {{"DP-1", 2560, 1440, true}, {"HDMI-1", 1920, 1080}};
    std::string text = WallpaperStatusJson(status);
    // The comma before the key goes with it: covered is the last key of a surface, and a comma
    // left behind would be invalid JSON.
    for (const std::string mark : {",\"covered\":true", ",\"covered\":false"}) {
        ASSERT_NE(text.find(mark), std::string::npos) << text;
        text.erase(text.find(mark), mark.size());
    }
    WriteFile(text);
    Result<WallpaperStatus> read = ReadWallpaperStatus();
    ASSERT_TRUE(read.Ok()) << read.Error();
    EXPECT_EQ(read->surfaces,
              (std::vector<WallpaperSurface>{{"DP-1", 2560, 1440, false}, {"HDMI-1", 1920, 1080, false}}));
}

TEST_F(WallpaperStatusTest, NoFileIsNoneRunningRatherThanDamage) {
    EXPECT_TRUE(WallpaperStatusMissing());
    Result<WallpaperStatus> read = ReadWallpaperStatus();
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Error(), "no status file " + StatusFile().string());
    EXPECT_FALSE(WallpaperRunning());
    RemoveWallpaperStatus(); // nothing to remove, nothing made
    EXPECT_FALSE(std::filesystem::exists(StatusFile().parent_path()));
}

TEST_F(WallpaperStatusTest, WithoutARuntimeFolderWritingSaysWhatWasExpected) {
    // A relative path does not count as naming a folder, so the lookup goes on to the session's
    // folder under /run/user.
    ScopedEnv none("XDG_RUNTIME_DIR", "relative/run");
    const std::filesystem::path session = "/run/user/" + std::to_string(getuid());
    struct stat st {};
    // The outcome depends on the machine, so the test works out for itself whether that folder
    // qualifies: a directory, owned by this user, with no permission bit for group or others.
    const bool sessionIsOurs = stat(session.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                               st.st_uid == getuid() && (st.st_mode & 077) == 0;
    Result<std::filesystem::path> found = WallpaperRuntimeDir();
    if (sessionIsOurs) { // a systemd session's own folder stands in for the variable
        ASSERT_TRUE(found.Ok()) << found.Error();
        EXPECT_EQ(*found, session / "stardrift");
        // Leaving here matters: the write below would otherwise land in the real session's folder
        // and could replace the status of a wallpaper that is running.
        return;
    }
    ASSERT_FALSE(found.Ok());
    const std::string line =
        "no runtime folder for the wallpaper's status: expected $XDG_RUNTIME_DIR to name "
        "one (or " +
        session.string() + " to be this user's own), found neither";
    EXPECT_EQ(found.Error(), line);
    Status written = WriteWallpaperStatus(Drawing(1));
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.Error(), line);
    EXPECT_TRUE(WallpaperStatusMissing());
    EXPECT_FALSE(WallpaperRunning());
}

TEST_F(WallpaperStatusTest, AFolderThatCannotBeMadeIsNamed) {
    std::ofstream(dir / "file") << "not a folder";
    // A regular file stands where the runtime folder should be, so making stardrift beneath it
    // fails with the system's "Not a directory".
    ScopedEnv runtimeIsAFile("XDG_RUNTIME_DIR", (dir / "file").string());
    Status written = WriteWallpaperStatus(Drawing(1));
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.Error(), "cannot make the folder " + (dir / "file" / "stardrift").string() +
                                   " for the wallpaper's files: Not a directory");
}

TEST_F(WallpaperStatusTest, OnlyItsWriterRemovesTheFile) {
    // Any pid but this process's own will do; no such process has to exist, as removal goes by the
    // number in the file.
    ASSERT_TRUE(WriteWallpaperStatus(Drawing(getpid() + 1)).Ok());
    RemoveWallpaperStatus(); // a second wallpaper's file: kept
    EXPECT_TRUE(std::filesystem::exists(StatusFile()));
    // Writing is not bound to the earlier writer as removal is: this replaces the other pid's
    // file, and only then does removal take effect.
    ASSERT_TRUE(WriteWallpaperStatus(Drawing(getpid())).Ok());
    RemoveWallpaperStatus();
    EXPECT_FALSE(std::filesystem::exists(StatusFile()));
}

TEST_F(WallpaperStatusTest, OnlyALiveStardriftCountsAsRunning) {
    // A folder for each, because four of the five programs bear the same name, stardrift.
    for (const char* folder : {"live", "replaced", "other", "ended", "zombie"}) {
        std::filesystem::create_directory(dir / folder);
    }
    SleepingProcess live(dir / "live", "stardrift");
    SleepingProcess replaced(dir / "replaced", "stardrift");
    SleepingProcess other(dir / "other", "sleep");
    SleepingProcess ended(dir / "ended", "stardrift");
    SleepingProcess zombie(dir / "zombie", "stardrift");
    for (const SleepingProcess* p : {&live, &replaced, &other, &ended, &zombie}) {
        // A pid of 0 or less would be refused by the reader as damage, and the cases expecting
        // false would then pass for the wrong reason.
        ASSERT_GT(p->Pid(), 0);
    }
    // The process runs on after its file is unlinked, so a check that needed the program still on
    // disk would take it for gone.
    std::filesystem::remove(dir / "replaced" / "stardrift"); // as a rebuild or an upgrade does
    ended.End();
    // An unreaped process keeps its pid, so merely asking whether the pid exists would still say
    // yes.
    zombie.EndLeavingZombie();
    struct Case {
        const char* what;
        int pid;
        bool running;
    };
    for (const Case& c : {Case{"a live stardrift", live.Pid(), true},
                          Case{"a live stardrift whose file was replaced", replaced.Pid(), true},
                          Case{"another program on the pid", other.Pid(), false},
                          Case{"an ended stardrift", ended.Pid(), false},
                          Case{"an ended stardrift not yet reaped", zombie.Pid(), false},
                          Case{"this test, named otherwise", getpid(), false}}) {
        SCOPED_TRACE(c.what);
        // Checked twice, by the pid directly and then through the status file, so that both ways
        // must agree.
        EXPECT_EQ(ProcessIsStardrift(c.pid), c.running);
        ASSERT_TRUE(WriteWallpaperStatus(Drawing(c.pid)).Ok());
        EXPECT_EQ(WallpaperRunning(), c.running);
    }
}

// What a planted name at the temporary file's place points at is left exactly as it was: a link
// to another file, a second name of another file, or what a wallpaper killed before its rename
// left behind.
TEST_F(WallpaperStatusTest, TheTemporaryFileIsMadeAnewNeverThroughWhatHasItsName) {
    const std::filesystem::path folder = StatusFile().parent_path();
    // Has to match the name the writer uses, which carries the writing process's pid and not the
    // 4242 in the status. If the two drifted apart, the planted names would lie unused and the
    // test would prove nothing.
    const std::filesystem::path temporary = folder / (".status.json." + std::to_string(getpid()) + ".tmp");
    // Outside the status folder, so clearing that leaves it alone, but in the same temporary tree,
    // since a hard link cannot cross file systems.
    const std::filesystem::path victim = dir / "victim.txt";
    struct Case {
        const char* what;
        // Run inside the loop, once the folder is empty again and the victim has its text and mode
        // back; the links need both in place.
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"a link to another file", [&] { std::filesystem::create_symlink(victim, temporary); }},
        {"a second name of another file", [&] { std::filesystem::create_hard_link(victim, temporary); }},
        {"a leftover of its own", [&] { std::ofstream(temporary) << "{\"pid\":"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the names left by the case before, which would make the next plant fail. A
        // link is removed itself, not what it points at.
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        chmod(folder.c_str(), 0700);
        std::ofstream(victim) << "someone else's";
        chmod(victim.c_str(), 0644);
        c.plant();

        ASSERT_TRUE(WriteWallpaperStatus(Drawing(4242)).Ok());
        EXPECT_EQ(ReadAll(victim), "someone else's");
        struct stat st {};
        ASSERT_EQ(stat(victim.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "the other file's mode was changed";
        Result<WallpaperStatus> read = ReadWallpaperStatus();
        ASSERT_TRUE(read.Ok()) << read.Error();
        EXPECT_EQ(read->pid, 4242);
        // symlink_status looks at the name itself, so even a link pointing nowhere would count as
        // left behind.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    }
}

// Where others may enter or write (the runtime folder or ours in it open, a link in their place,
// a folder of another user's), nothing is written or believed, and the line says which folder.
TEST_F(WallpaperStatusTest, AFolderThatIsNotTheUsersOwnAndPrivateIsNeitherWrittenNorRead) {
    const std::filesystem::path run = dir / "run";
    const std::filesystem::path ours = run / "stardrift";
    const std::filesystem::path elsewhere = dir / "elsewhere";
    struct Case {
        const char* what;
        std::function<bool()> make; // false: this case cannot be made here
        std::string line;
    };
    // In each case one thing alone is wrong, so the line can only come from that check. The link's
    // target, for instance, is a 0700 folder of this user's and would be accepted if it were not
    // reached through a link.
    const std::vector<Case> cases = {
        {"a runtime folder open to all", [&] { return chmod(run.c_str(), 0777) == 0; },
         "the runtime folder " + run.string() + " is open to others (mode 0777), expected 0700"},
        {"a runtime folder others may enter", [&] { return chmod(run.c_str(), 0755) == 0; },
         "the runtime folder " + run.string() + " is open to others (mode 0755), expected 0700"},
        {"our folder open to all",
         [&] { return std::filesystem::create_directory(ours) && chmod(ours.c_str(), 0777) == 0; },
         "the wallpaper's folder " + ours.string() + " is open to others (mode 0777), expected 0700"},
        {"our folder a link to another",
         [&] {
             std::filesystem::create_directory(elsewhere);
             chmod(elsewhere.c_str(), 0700);
             std::filesystem::create_directory_symlink(elsewhere, ours);
             return true;
         },
         "the wallpaper's folder " + ours.string() + " is a link, expected a folder of this user's own"},
        {"our folder another user's",
         [&] {
             std::filesystem::create_directory(ours);
             chmod(ours.c_str(), 0700);
             // Only root can give a folder away. For others the && stops before chown, and the
             // false makes the loop skip the case.
             return geteuid() == 0 && chown(ours.c_str(), 4321, 4321) == 0;
         },
         "the wallpaper's folder " + ours.string() + " belongs to user 4321, expected this user (" +
             std::to_string(geteuid()) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a private, empty runtime folder, so modes, links and owners set
        // by the one before do not carry over.
        std::filesystem::remove_all(run);
        std::filesystem::remove_all(elsewhere);
        ASSERT_TRUE(std::filesystem::create_directory(run));
        chmod(run.c_str(), 0700);
        if (!c.make()) {
            continue; // another user's folder needs root to make
        }
        Status written = WriteWallpaperStatus(Drawing(4242));
        ASSERT_FALSE(written.Ok());
        EXPECT_EQ(written.Error(), c.line);
        EXPECT_FALSE(std::filesystem::exists(ours / "status.json"));
        // Matters for the link case: a writer that followed the link would leave its file here.
        EXPECT_FALSE(std::filesystem::exists(elsewhere / "status.json"));
        // The check on its own must give the same line as the write, so a caller can ask
        // beforehand and learn the same reason.
        Status checked = CheckWallpaperRuntimeDir();
        ASSERT_FALSE(checked.Ok());
        EXPECT_EQ(checked.Error(), c.line);
    }
    // A status planted in a folder open to others is not believed either.
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(ours);
    chmod(run.c_str(), 0700);
    chmod(ours.c_str(), 0777);
    // Written directly, as the writer would refuse this folder. The content is valid and names a
    // live process, which leaves the folder's mode as the only ground for refusal.
    std::ofstream(ours / "status.json") << WallpaperStatusJson(Drawing(getpid()));
    Result<WallpaperStatus> read = ReadWallpaperStatus();
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Error(),
              "the wallpaper's folder " + ours.string() + " is open to others (mode 0777), expected 0700");
}

TEST_F(WallpaperStatusTest, AMissingRuntimeFolderIsNamed) {
    // Unlike a relative value, an absolute path to a missing folder does not fall back to the
    // session's folder; it is reported by name.
    ScopedEnv missing("XDG_RUNTIME_DIR", (dir / "gone").string());
    Status checked = CheckWallpaperRuntimeDir();
    ASSERT_FALSE(checked.Ok());
    EXPECT_EQ(checked.Error(), "the runtime folder " + (dir / "gone").string() + " does not exist");
    Status written = WriteWallpaperStatus(Drawing(1));
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.Error(), checked.Error());
    // The writer makes its own stardrift folder but not the runtime folder above it.
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

} // namespace
} // namespace stardrift
