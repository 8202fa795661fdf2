// Starting the desktop wallpaper from the set-wallpaper path, with a stand-in program (a script
// that notes how it was started and exits) in place of stardrift: started once with the right
// arguments and detached when none runs; nothing started while one runs, whether another
// process's status file says so or this launcher's own start has not ended; a log-only run and
// a program that cannot start each say so in their one line.
#include "app/hosts/WallpaperLauncher.h"
#include "app/hosts/WallpaperLock.h"
#include "app/hosts/WallpaperStatus.h"
#include "backends/fake/FakeLog.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ReadAll;
using testing::ScopedEnv;
using testing::SleepingProcess;

class WallpaperLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::filesystem::create_directory(dir / "run");
        chmod((dir / "run").c_str(), 0700); // as a session's runtime folder is
        std::filesystem::create_directory(dir / "bin");
        runtime.emplace("XDG_RUNTIME_DIR", (dir / "run").string());
        // The stand-in notes how it was started in bin/ran.txt; "fake-stay" sleeps on after.
        const std::filesystem::path standIn =
            std::filesystem::path(std::getenv("STARDRIFT_TEST_DATA")) / "wallpaper-stand-in.sh";
        for (const char* name : {"fake", "fake-stay"}) {
            std::filesystem::copy_file(standIn, dir / "bin" / name);
            std::filesystem::permissions(dir / "bin" / name, std::filesystem::perms::owner_all);
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    WallpaperLauncher Launcher(const std::string& program = "fake", const std::string& prefs = "/p/prefs.db",
                               WallpaperLauncher::Mode mode = WallpaperLauncher::Mode::Start) {
        return WallpaperLauncher(mode, dir / "bin" / program, prefs, "window", log);
    }
    // What the stand-in noted: each key's values in order.
    std::map<std::string, std::vector<std::string>> Ran() const {
        std::map<std::string, std::vector<std::string>> noted;
        std::istringstream lines(ReadAll(dir / "bin" / "ran.txt"));
        for (std::string line; std::getline(lines, line);) {
            // Splits at the first space only, so a value keeps its own spaces: "arg --prefs" adds
            // "--prefs" under "arg". A line without a space becomes a key with an empty value.
            const std::size_t space = line.find(' ');
            noted[line.substr(0, space)].push_back(space == std::string::npos ? "" : line.substr(space + 1));
        }
        return noted;
    }
    // Works only on a direct child nobody has reaped yet; for any other pid waitpid fails. A
    // failed ASSERT leaves this helper alone, and the calling test carries on.
    static void WaitFor(pid_t pid) {
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    std::filesystem::path dir;
    std::optional<ScopedEnv> runtime;
    FakeLog log;
};

TEST_F(WallpaperLauncherTest, NoneRunningStartsItOnceDetachedWithTheSameStore) {
    ScopedEnv passed("STARDRIFT_LAUNCH_TEST", "kept");
    // What the window has open and blocked must not reach the wallpaper.
    const int leaked = dup2(open("/dev/null", O_RDONLY), 77);
    ASSERT_EQ(leaked, 77);
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &term, &old), 0);
    WallpaperLauncher launcher = Launcher();
    const pid_t pid = launcher.StartUnlessRunning();
    sigprocmask(SIG_SETMASK, &old, nullptr);
    close(leaked);
    WaitFor(pid);

    const std::string program = (dir / "bin" / "fake").string();
    const std::string logFile = (dir / "run" / "stardrift" / "wallpaper.log").string();
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"stardrift: window: started the desktop wallpaper: " + program +
                                       " wallpaper --verbose --prefs /p/prefs.db (pid " +
                                       std::to_string(pid) + "; its messages go to " + logFile + ")"});
    auto ran = Ran();
    EXPECT_EQ(ran["arg"], (std::vector<std::string>{"wallpaper", "--verbose", "--prefs", "/p/prefs.db"}));
    EXPECT_EQ(ran["cwd"], std::vector<std::string>{"/"});
    EXPECT_EQ(ran["stdin"], std::vector<std::string>{"/dev/null"});
    EXPECT_EQ(ran["stdout"], std::vector<std::string>{"/dev/null"});
    EXPECT_EQ(ran["stderr"], std::vector<std::string>{logFile});
    EXPECT_EQ(ran["session-leader"], std::vector<std::string>{"yes"});
    EXPECT_EQ(ran["blocked"], std::vector<std::string>{"0000000000000000"});
    EXPECT_EQ(ran["env"], std::vector<std::string>{"kept"});
    ASSERT_EQ(ran["fds"].size(), 1u);
    EXPECT_EQ((" " + ran["fds"][0]).find(" 77 "), std::string::npos) << ran["fds"][0];
    EXPECT_EQ(ReadAll(logFile), "the stand-in's own line\n");
}

TEST_F(WallpaperLauncherTest, TheStoreIsPassedAsAnAbsolutePathOrNotAtAll) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    struct Case {
        std::string prefs;
        std::vector<std::string> args;
    };
    for (const Case& c :
         {Case{"", {"wallpaper", "--verbose"}},
          Case{"mine/./prefs.db",
               {"wallpaper", "--verbose", "--prefs", (dir / "mine" / "prefs.db").string()}}}) {
        SCOPED_TRACE(c.prefs);
        std::filesystem::remove(dir / "bin" / "ran.txt");
        WallpaperLauncher launcher = Launcher("fake", c.prefs);
        WaitFor(launcher.StartUnlessRunning());
        EXPECT_EQ(Ran()["arg"], c.args);
    }
    std::filesystem::current_path(before);
}

TEST_F(WallpaperLauncherTest, ARunningWallpaperIsLeftToFollowTheSettings) {
    SleepingProcess running(dir / "bin", "stardrift");
    ASSERT_GT(running.Pid(), 0);
    ASSERT_TRUE(WriteWallpaperStatus(
                    {running.Pid(), WallpaperState::Paused, PauseReason::Covered, false, 0, 0, {}, 0, {}})
                    .Ok());
    WallpaperLauncher launcher = Launcher();
    EXPECT_EQ(launcher.StartUnlessRunning(), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "bin" / "ran.txt"));
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "stardrift: window: the desktop wallpaper already runs (pid " +
                             std::to_string(running.Pid()) + "); it follows the settings by itself"});
    // Once it has ended, the next press starts one.
    running.End();
    WaitFor(launcher.StartUnlessRunning());
    EXPECT_EQ(Ran()["arg"].size(), 4u);
}

// A wallpaper started elsewhere holds the lock before it has written any status: it runs.
TEST_F(WallpaperLauncherTest, AWallpaperHoldingTheLockIsLeftToRunWithoutAStatus) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const WallpaperLock lock = WallpaperLock::Take();
        const char taken = lock.State() == WallpaperLock::Outcome::Taken ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        pause();
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(taken, 'y');
    WallpaperLauncher launcher = Launcher();
    EXPECT_EQ(launcher.StartUnlessRunning(), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "bin" / "ran.txt"));
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"stardrift: window: the desktop wallpaper already runs (pid " +
                                       std::to_string(holder) + "); it follows the settings by itself"});
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    // Its lock went with it: the next press starts one.
    WaitFor(launcher.StartUnlessRunning());
    EXPECT_EQ(Ran()["arg"].size(), 4u);
}

TEST_F(WallpaperLauncherTest, OneStartedFromHereIsNotStartedAgainBeforeItWritesItsStatus) {
    WallpaperLauncher launcher = Launcher("fake-stay");
    const pid_t pid = launcher.StartUnlessRunning();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(launcher.StartUnlessRunning(), -1);
    EXPECT_EQ(log.lines.back(), "stardrift: window: the desktop wallpaper already runs (pid " +
                                    std::to_string(pid) +
                                    ", started from here); it follows the settings by itself");
    kill(pid, SIGKILL);
    // The test reaps the child itself, so the launcher's next check meets a pid that is no longer
    // its child and must take that as ended.
    ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
    // Ended: a press starts it again.
    const pid_t again = launcher.StartUnlessRunning();
    EXPECT_GT(again, 0);
    kill(again, SIGKILL);
    waitpid(again, nullptr, 0);
}

TEST_F(WallpaperLauncherTest, WhatCannotOrMustNotStartIsSaidAndNothingRuns) {
    struct Case {
        std::string what;
        WallpaperLauncher launcher;
        std::string line;
    };
    const std::string fake = (dir / "bin" / "fake").string();
    const std::string missing = (dir / "bin" / "missing").string();
    Case cases[] = {
        {"a scripted run", Launcher("fake", "/p/prefs.db", WallpaperLauncher::Mode::LogOnly),
         "stardrift: window: would start the desktop wallpaper: " + fake +
             " wallpaper --verbose --prefs /p/prefs.db"},
        {"no such program", Launcher("missing"),
         "stardrift: window: cannot start the desktop wallpaper: " + missing +
             " wallpaper --verbose --prefs /p/prefs.db: No such file or directory"},
        {"its own file unknown",
         WallpaperLauncher(WallpaperLauncher::Mode::Start, Failure("the program's own file is unknown: gone"),
                           "", "window", log),
         "stardrift: window: cannot start the desktop wallpaper: the program's own file is unknown: gone"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        EXPECT_EQ(c.launcher.StartUnlessRunning(), -1);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "bin" / "ran.txt"));
}

// The set-wallpaper button reads the status file too: a number beyond a double there is a
// damaged file (none known to run), not an abort of the settings window.
TEST_F(WallpaperLauncherTest, AStatusWithANumberTooLargeStartsOneRatherThanAborting) {
    std::filesystem::create_directory(dir / "run" / "stardrift");
    chmod((dir / "run" / "stardrift").c_str(), 0700);
    for (const std::string& pid : {std::string("1e400"), std::string(400, '7')}) {
        SCOPED_TRACE(pid.substr(0, 8));
        std::ofstream(dir / "run" / "stardrift" / "status.json") << R"({"pid":)" + pid + "}";
        std::filesystem::remove(dir / "bin" / "ran.txt");
        WallpaperLauncher launcher = Launcher();
        WaitFor(launcher.StartUnlessRunning());
        EXPECT_EQ(Ran()["arg"].size(), 4u);
    }
}

// The log is begun anew at each start: a link planted at its name is replaced, never written
// through, and the file it pointed at keeps its content and mode.
TEST_F(WallpaperLauncherTest, ALinkPlantedAtTheLogsNameIsNotFollowed) {
    const std::filesystem::path folder = dir / "run" / "stardrift";
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0700);
    const std::filesystem::path victim = dir / "victim.txt";
    std::ofstream(victim) << "someone else's";
    chmod(victim.c_str(), 0644);
    std::filesystem::create_symlink(victim, folder / "wallpaper.log");
    WallpaperLauncher launcher = Launcher();
    WaitFor(launcher.StartUnlessRunning());
    EXPECT_EQ(ReadAll(victim), "someone else's");
    struct stat st {};
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(lstat((folder / "wallpaper.log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(folder / "wallpaper.log"), "the stand-in's own line\n");
}

} // namespace
} // namespace stardrift
