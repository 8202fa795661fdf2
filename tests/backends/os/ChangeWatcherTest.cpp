// The watch for other processes' saves: Drain says true exactly when the watched name was renamed
// into the folder (the store's signal, or the kernel dropping events), Fd is readable while
// something waits and not after Drain, and a folder that cannot be watched is one line.
#include "backends/os/ChangeWatcher.h"

#include "backends/sqlite/SqlitePreferenceStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

namespace fs = std::filesystem;

// The helpers and the folder are public because the case table's lambdas reach them through a
// plain ChangeWatcherTest reference, which protected access would not allow.
class ChangeWatcherTest : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/stardrift-watch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Watches for "changed" in the test's own folder. A failure is recorded here and gives null,
    // so callers assert on the pointer before using it.
    std::unique_ptr<ChangeWatcher> Watch() {
        Result<std::unique_ptr<ChangeWatcher>> made = ChangeWatcher::Create(dir / "changed");
        EXPECT_TRUE(made) << (made ? "" : made.Error());
        return made ? std::move(*made) : nullptr;
    }
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before any rename that follows.
    void Write(const fs::path& path) { std::ofstream(path) << "x"; }
    void RenameIn(const std::string& name) {
        Write(dir / ".tmp");
        ASSERT_EQ(std::rename((dir / ".tmp").c_str(), (dir / name).c_str()), 0);
    }

    fs::path dir;
};

// Asks with a timeout of zero, so it never waits, and reads nothing, so whatever is pending is
// still there for Drain.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

class NullLog final : public Log {
public:
    void Write(std::string_view) override {}
};

TEST_F(ChangeWatcherTest, TheStoresSaveIsSeenOnceAndTheDescriptorIsQuietAfterwards) {
    // The watch must exist before the store saves, since a rename made earlier would not be
    // reported to it.
    auto watcher = Watch();
    ASSERT_TRUE(watcher);
    EXPECT_FALSE(Readable(watcher->Fd()));
    EXPECT_FALSE(watcher->Drain()) << "nothing pending: false, at once";

    NullLog log;
    SqlitePreferenceStore store(dir / "prefs.db", log);
    ASSERT_TRUE(store.SetInt("Fpsint", 3));

    EXPECT_TRUE(Readable(watcher->Fd()));
    EXPECT_TRUE(watcher->Drain());
    EXPECT_FALSE(Readable(watcher->Fd())) << "Drain reads everything pending";
    EXPECT_FALSE(watcher->Drain()) << "one save, one arrival";
}

TEST_F(ChangeWatcherTest, OnlyTheWatchedNameRenamedIntoTheFolderCounts) {
    struct Case {
        const char* label;
        // A plain function pointer takes only lambdas without captures, so each gets the fixture
        // as its argument.
        void (*act)(ChangeWatcherTest&);
        bool arrived;
    };
    const Case cases[] = {
        {"renamed in", [](ChangeWatcherTest& t) { t.RenameIn("changed"); }, true},
        {"another name renamed in", [](ChangeWatcherTest& t) { t.RenameIn("changed.bak"); }, false},
        {"a name that ends the same", [](ChangeWatcherTest& t) { t.RenameIn("unchanged"); }, false},
        {"written in place, not renamed", [](ChangeWatcherTest& t) { t.Write(t.dir / "changed"); }, false},
        {"renamed in below, in a subfolder",
         [](ChangeWatcherTest& t) {
             // The final name matches, but the rename happens one level down, and the watch covers
             // the folder itself and not what lies below it.
             fs::create_directory(t.dir / "sub");
             t.Write(t.dir / "sub" / ".tmp");
             fs::rename(t.dir / "sub" / ".tmp", t.dir / "sub" / "changed");
         },
         false},
        {"among many others",
         [](ChangeWatcherTest& t) {
             // More events than one read takes.
             for (int i = 0; i < 300; ++i) {
                 t.RenameIn("other-" + std::to_string(i));
             }
             // The match has others before and after it, so Drain must read on past the first
             // batch and must not forget the match when later names differ.
             t.RenameIn("changed");
             t.RenameIn("after");
         },
         true},
    };
    // Each case has a fresh watcher but they share one folder, so files from earlier cases are
    // still there. Only what happens after the watcher is made counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto watcher = Watch();
        ASSERT_TRUE(watcher);
        c.act(*this);
        EXPECT_EQ(watcher->Drain(), c.arrived);
        // This holds for the cases that answer false too: events that do not count must still be
        // read away, or a poll loop would wake again and again.
        EXPECT_FALSE(Readable(watcher->Fd()));
    }
}

// The folder removed, with folders above it: the watch counts the loss, follows the way back
// down as the folders are made again, and then hears the signal in the new folder, all on one
// descriptor.
TEST_F(ChangeWatcherTest, AFolderRemovedIsFollowedBackDownAndWatchedAgain) {
    const fs::path deep = dir / "a" / "b";
    fs::create_directories(deep);
    // Made directly, as the Watch helper looks only in the top folder, and this test needs folders
    // above the watched one that it can remove.
    Result<std::unique_ptr<ChangeWatcher>> made = ChangeWatcher::Create(deep / "changed");
    ASSERT_TRUE(made) << made.Error();
    ChangeWatcher& watcher = **made;
    const int fd = watcher.Fd();
    fs::remove_all(dir / "a");
    EXPECT_TRUE(Readable(fd));
    EXPECT_FALSE(watcher.Drain());
    EXPECT_FALSE(watcher.FolderPresent());
    // Two folders went, but only the watched one's disappearance counts, and it is not reported as
    // an arrival.
    EXPECT_EQ(watcher.Losses(), 1u);
    fs::create_directory(dir / "a");
    EXPECT_FALSE(watcher.Drain()) << "one step down, not there yet";
    EXPECT_EQ(watcher.Returns(), 0u);
    fs::create_directory(deep);
    // Nothing has been renamed in yet. The answer is true all the same, because a signal could
    // have landed between the folder's return and the new watch.
    EXPECT_TRUE(watcher.Drain()) << "back: it may hold a signal already";
    EXPECT_TRUE(watcher.FolderPresent());
    EXPECT_EQ(watcher.Returns(), 1u);
    EXPECT_FALSE(Readable(fd));
    Write(deep / ".tmp");
    ASSERT_EQ(std::rename((deep / ".tmp").c_str(), (deep / "changed").c_str()), 0);
    EXPECT_TRUE(Readable(fd));
    EXPECT_TRUE(watcher.Drain());
    // The number stays the same through loss and return, so a caller that polls it need not
    // register it again.
    EXPECT_EQ(watcher.Fd(), fd);
    // Removed and made again before anyone looked: one loss, one return.
    fs::remove_all(deep);
    fs::create_directory(deep);
    // One Drain has to work through both the removal and the return, and the counters add to the
    // earlier ones instead of starting over.
    EXPECT_TRUE(watcher.Drain());
    EXPECT_TRUE(watcher.FolderPresent());
    EXPECT_EQ(watcher.Losses(), 2u);
    EXPECT_EQ(watcher.Returns(), 2u);
}

TEST_F(ChangeWatcherTest, TheDescriptorIsNonblockingAndClosedOnExec) {
    auto watcher = Watch();
    ASSERT_TRUE(watcher);
    // The two flags live in different places: O_NONBLOCK among the file status flags, FD_CLOEXEC
    // among the descriptor's own. The first lets a read return at once when nothing is pending,
    // the second keeps the descriptor out of programs started with exec.
    EXPECT_NE(::fcntl(watcher->Fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(watcher->Fd(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(ChangeWatcherTest, AFolderThatCannotBeWatchedIsOneLineNamingIt) {
    // A plain file standing where a folder is expected, for the second case; the first uses a path
    // that does not exist.
    Write(dir / "file");
    struct Case {
        fs::path file;
        std::string line;
    };
    const Case cases[] = {
        {dir / "missing" / "changed",
         "cannot watch " + (dir / "missing").string() + " for changed: No such file or directory"},
        {dir / "file" / "changed",
         "cannot watch " + (dir / "file").string() + " for changed: Not a directory"},
    };
    for (const Case& c : cases) {
        const Result<std::unique_ptr<ChangeWatcher>> made = ChangeWatcher::Create(c.file);
        ASSERT_FALSE(made) << c.file;
        EXPECT_EQ(made.Error(), c.line);
    }
}

} // namespace
} // namespace stardrift
