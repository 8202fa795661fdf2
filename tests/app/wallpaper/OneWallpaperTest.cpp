// One desktop wallpaper per user, for real under Xvfb: of two `stardrift wallpaper` started at the
// same moment, one draws and the other exits 1 with one line naming the first's pid; one started
// while another already draws is refused the same way; and `stardrift status` shows the one that
// runs.
#include "tests/support/ChildProcess.h"
#include "tests/support/DesktopSession.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::ReadAll;

const std::string kDrawing = "stardrift: wallpaper: drawing on screen 1280x720";

class OneWallpaperTest : public DesktopTest {
protected:
    void TearDown() override {
        for (const pid_t pid : extra_) {
            kill(pid, SIGKILL);
            testing::WaitForExit(pid);
        }
        DesktopTest::TearDown();
    }

    // Another `stardrift wallpaper` beside the fixture's, on the same display, store and runtime
    // folder; its standard error goes to NAME.txt.
    pid_t StartAnother(const std::string& name, const std::vector<std::string>& args = {}) {
        const pid_t pid = StartWallpaperProcess(name, args);
        EXPECT_GT(pid, 0);
        extra_.push_back(pid);
        return pid;
    }
    // The exit status once pid has ended; nothing while it runs.
    std::optional<int> Ended(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) {
            return std::nullopt;
        }
        std::erase(extra_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Refusal(pid_t first) const {
        return "stardrift: wallpaper: a stardrift wallpaper already runs (pid " + std::to_string(first) +
               "); this one does not start\n";
    }

private:
    std::vector<pid_t> extra_;
};

TEST_F(OneWallpaperTest, OfTwoStartedAtOnceOneDrawsAndTheOtherSaysWhichAndExits1) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::array<std::string, 2> names = {"a" + std::to_string(round), "b" + std::to_string(round)};
        const std::array<pid_t, 2> pids = {StartAnother(names[0]), StartAnother(names[1])};
        std::array<std::optional<int>, 2> ended;
        // Until one has ended, or both draw (the fault: two wallpapers on one desktop).
        const bool settled = testing::WaitUntil([&] {
            for (int i = 0; i < 2; ++i) {
                ended[i] = ended[i] ? ended[i] : Ended(pids[i]);
            }
            const bool bothDraw = ReadAll(dir / (names[0] + ".txt")).find(kDrawing) != std::string::npos &&
                                  ReadAll(dir / (names[1] + ".txt")).find(kDrawing) != std::string::npos;
            return ended[0] || ended[1] || bothDraw;
        });
        ASSERT_TRUE(settled);
        ASSERT_TRUE(ended[0].has_value() != ended[1].has_value())
            << "exactly one must end:\n"
            << ReadAll(dir / (names[0] + ".txt")) << "---\n"
            << ReadAll(dir / (names[1] + ".txt"));
        const int loser = ended[0] ? 0 : 1;
        const int winner = 1 - loser;
        EXPECT_EQ(*ended[loser], 1);
        EXPECT_EQ(ReadAll(dir / (names[loser] + ".txt")), Refusal(pids[winner]));
        ASSERT_TRUE(testing::WaitForText(dir / (names[winner] + ".txt"), kDrawing, 1, pids[winner]))
            << ReadAll(dir / (names[winner] + ".txt"));
        std::string status;
        EXPECT_EQ(RunStatus(status), 0) << status;
        EXPECT_NE(status.find("\"pid\":" + std::to_string(pids[winner]) + ","), std::string::npos) << status;
        kill(pids[winner], SIGTERM);
        ASSERT_TRUE(testing::WaitUntil([&] { return Ended(pids[winner]).has_value(); }));
    }
}

TEST_F(OneWallpaperTest, OneStartedWhileAnotherDrawsIsRefused) {
    StartWallpaper();
    ASSERT_TRUE(WaitForLog(kDrawing));
    const pid_t second = StartAnother("second");
    std::optional<int> ended;
    ASSERT_TRUE(testing::WaitUntil([&] {
        ended = Ended(second);
        return ended || ReadAll(dir / "second.txt").find(kDrawing) != std::string::npos;
    }));
    ASSERT_TRUE(ended.has_value()) << "a second wallpaper draws too:\n" << ReadAll(dir / "second.txt");
    EXPECT_EQ(*ended, 1);
    EXPECT_EQ(ReadAll(dir / "second.txt"), Refusal(wallpaper));
    std::string status;
    EXPECT_EQ(RunStatus(status), 0) << status;
    EXPECT_NE(status.find("\"pid\":" + std::to_string(wallpaper) + ","), std::string::npos) << status;
}

// A screen saver's window given by id is drawn on while the desktop's wallpaper runs on: the
// one wallpaper per user is the desktop's.
TEST_F(OneWallpaperTest, AScreenSaversWindowIsNotRefusedBesideTheDesktopsWallpaper) {
    const Window saver = OpenClient(10, 10, 400, 300);
    StartWallpaper();
    ASSERT_TRUE(WaitForLog(kDrawing));
    const pid_t onWindow = StartAnother("saver", {"--window-id", std::to_string(saver)});
    ASSERT_TRUE(testing::WaitForText(dir / "saver.txt", "stardrift: wallpaper: rendering with ", 1, onWindow))
        << ReadAll(dir / "saver.txt");
    EXPECT_EQ(ReadAll(dir / "saver.txt").find("already runs"), std::string::npos)
        << ReadAll(dir / "saver.txt");
    EXPECT_FALSE(Ended(onWindow).has_value());
    EXPECT_FALSE(Ended(wallpaper).has_value()) << Log();
}

} // namespace
} // namespace stardrift
