// One desktop wallpaper per user: the lock taken here is refused to another process, which learns
// this one's pid; of many processes trying at the same moment exactly one takes it; it is free
// again once its holder lets go; and without a private runtime folder no lock is claimed.
#include "app/hosts/WallpaperLock.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ScopedEnv;

// What a child process found when it tried: its pid, the outcome and the holder it was told of.
struct Tried {
    int pid = 0;
    int outcome = -1;
    int holder = 0;
};

class WallpaperLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        runtime.emplace("XDG_RUNTIME_DIR", dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Starts a child that waits until go is closed, tries to take the lock, reports on report,
    // and holds what it took until it is killed.
    static pid_t StartTrying(const int (&go)[2], int report) {
        const pid_t pid = fork();
        if (pid != 0) {
            return pid;
        }
        close(go[1]); // else its own copy keeps the pipe open
        char byte;
        (void)!read(go[0], &byte, 1); // returns at the close: every child starts at once
        const WallpaperLock lock = WallpaperLock::Take();
        const Tried tried{static_cast<int>(getpid()), static_cast<int>(lock.State()), lock.Holder()};
        (void)!write(report, &tried, sizeof tried);
        pause();
        _exit(0);
    }

    std::filesystem::path dir;
    std::optional<ScopedEnv> runtime;
};

TEST_F(WallpaperLockTest, AnotherProcessIsRefusedAndToldWhoHoldsItUntilItIsLetGo) {
    std::optional<WallpaperLock> mine = WallpaperLock::Take();
    ASSERT_EQ(mine->State(), WallpaperLock::Outcome::Taken) << mine->Problem();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held here" : "let go");
        int go[2], report[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = StartTrying(go, report[1]);
        ASSERT_GT(child, 0);
        close(go[1]);
        Tried tried;
        ASSERT_EQ(read(report[0], &tried, sizeof tried), static_cast<ssize_t>(sizeof tried));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (int fd : {go[0], report[0], report[1]}) {
            close(fd);
        }
        if (held) {
            EXPECT_EQ(tried.outcome, static_cast<int>(WallpaperLock::Outcome::Held));
            EXPECT_EQ(tried.holder, getpid());
            mine.reset();
        } else {
            EXPECT_EQ(tried.outcome, static_cast<int>(WallpaperLock::Outcome::Taken));
        }
    }
}

TEST_F(WallpaperLockTest, OfManyStartedAtTheSameMomentExactlyOneTakesIt) {
    constexpr int kProcesses = 12;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int go[2], report[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(report), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            children.push_back(StartTrying(go, report[1]));
            ASSERT_GT(children.back(), 0);
        }
        close(go[1]);
        std::vector<Tried> all(kProcesses);
        for (Tried& tried : all) {
            ASSERT_EQ(read(report[0], &tried, sizeof tried), static_cast<ssize_t>(sizeof tried));
        }
        for (const pid_t child : children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        for (int fd : {go[0], report[0], report[1]}) {
            close(fd);
        }
        const auto taker = std::find_if(all.begin(), all.end(), [](const Tried& t) {
            return t.outcome == static_cast<int>(WallpaperLock::Outcome::Taken);
        });
        ASSERT_NE(taker, all.end());
        for (const Tried& t : all) {
            if (t.pid != taker->pid) {
                EXPECT_EQ(t.outcome, static_cast<int>(WallpaperLock::Outcome::Held)) << "pid " << t.pid;
                EXPECT_EQ(t.holder, taker->pid);
            }
        }
    }
}

TEST_F(WallpaperLockTest, WithoutAPrivateRuntimeFolderNoLockIsClaimed) {
    chmod(dir.c_str(), 0755);
    const WallpaperLock lock = WallpaperLock::Take();
    EXPECT_EQ(lock.State(), WallpaperLock::Outcome::Unavailable);
    EXPECT_EQ(lock.Problem(),
              "the runtime folder " + dir.string() + " is open to others (mode 0755), expected 0700");
    EXPECT_FALSE(std::filesystem::exists(dir / "stardrift"));
}

} // namespace
} // namespace stardrift
