// The store's signal to other processes: each commit replaces the "changed" file beside the
// database by one rename (an inotify watch of the folder sees one IN_MOVED_TO), a transaction
// signals once at its commit and never before, and a save that was not committed signals
// nothing. Also what a store reports of its own commits, and PRAGMA data_version.
#include "backends/sqlite/ChangeSignal.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

#include "tests/backends/sqlite/TestSupport.h"
#include "tests/support/ChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace stardrift {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::RecordingLog;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every name renamed into a folder since the last Take, as inotify reports it.
class FolderWatch {
public:
    // inotify reports only what happens after the watch is added, so a test builds this before the
    // save it wants to see. IN_NONBLOCK lets Take return when nothing is queued instead of
    // waiting.
    explicit FolderWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO), 0);
    }
    ~FolderWatch() { ::close(fd_); }

    // Reads until the queue is empty, so the next call returns only later renames. No waiting is
    // needed, as a rename made in this process has queued its event by the time the save returns.
    std::vector<std::string> Take() {
        std::vector<std::string> names;
        // The buffer is read through inotify_event pointers and so needs that type's alignment.
        // One read may fill it with several events.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                names.emplace_back(e->len > 0 ? e->name : "");
                // Records vary in length: a fixed header, then len bytes of name including its
                // zero padding. Stepping by the header size alone would land inside the name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return names;
    }

private:
    int fd_;
};

bool HasTemporaryLeft(const fs::path& folder) {
    for (const std::string& name : test::DirectoryNames(folder)) {
        // The temporary files are named .changed.PID. The leading dot keeps the finished signal,
        // changed, from matching.
        if (name.starts_with(".changed")) {
            return true;
        }
    }
    return false;
}

TEST(ChangeSignal, LivesBesideTheDatabaseAndInTheCurrentDirectoryForABareName) {
    EXPECT_EQ(ChangeSignalPath("/home/u/.config/stardrift/prefs.db"),
              fs::path("/home/u/.config/stardrift/changed"));
    // A bare name has no parent folder, so the current directory is spelled out. Paths compare
    // element by element, so plain changed would not equal this.
    EXPECT_EQ(ChangeSignalPath("prefs.db"), fs::path("./changed"));
}

TEST(ChangeSignal, EachCommittedSaveRenamesTheSignalInOnceAndLeavesNoTemporaryFile) {
    TempDir dir;
    RecordingLog log;
    SqlitePreferenceStore store(dir.path() / "prefs.db", log);
    // The watch starts after the store has opened, so only what the saves do is counted.
    FolderWatch watch(dir.path());

    ASSERT_TRUE(store.SetInt("Fpsint", 3));
    // ElementsAre demands exactly one rename, so a signal sent twice for a single save fails here
    // as well.
    EXPECT_THAT(watch.Take(), ElementsAre("changed"));
    ASSERT_TRUE(store.SetString("Gyroscopebool", "0"));
    EXPECT_THAT(watch.Take(), ElementsAre("changed")) << "every save, not only the first";

    EXPECT_TRUE(fs::is_regular_file(dir.path() / "changed"));
    EXPECT_FALSE(HasTemporaryLeft(dir.path()));
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST(ChangeSignal, ATransactionSignalsOnceAtItsCommitAndNotAtAllWhenUndoneOrEmpty) {
    TempDir dir;
    RecordingLog log;
    SqlitePreferenceStore store(dir.path() / "prefs.db", log);
    FolderWatch watch(dir.path());

    {
        PreferenceStore::Transaction t = store.Begin();
        ASSERT_TRUE(store.SetInt("a", 1));
        ASSERT_TRUE(store.SetInt("b", 2));
        {
            // A Begin inside an open transaction joins it. Its Commit must succeed without writing
            // anything out, which the empty Take below confirms.
            PreferenceStore::Transaction joined = store.Begin();
            ASSERT_TRUE(store.SetString("c", "x"));
            ASSERT_TRUE(joined.Commit());
        }
        EXPECT_THAT(watch.Take(), IsEmpty()) << "nothing is committed before the outermost Commit";
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_THAT(watch.Take(), ElementsAre("changed"));

    {
        // This write is undone before any commit, so it must leave no signal behind, even though
        // SetInt itself succeeded.
        PreferenceStore::Transaction undone = store.Begin();
        ASSERT_TRUE(store.SetInt("a", 5));
        undone.RollBack();
    }
    {
        // The commit succeeds but no entry was written, so other processes would have nothing new
        // to read.
        PreferenceStore::Transaction empty = store.Begin();
        ASSERT_TRUE(empty.Commit());
    }
    EXPECT_THAT(watch.Take(), IsEmpty()) << "a rolled-back or empty transaction changed nothing";
}

TEST(ChangeSignal, ASaveThatWasNotCommittedSignalsNothing) {
    // In memory only: the database's path is a folder.
    {
        TempDir dir;
        // SQLite cannot open a folder as a database. The store then keeps its values in memory
        // only, and SetInt reports false because nothing reached a file.
        fs::create_directory(dir.path() / "prefs.db");
        RecordingLog log;
        SqlitePreferenceStore store(dir.path() / "prefs.db", log);
        FolderWatch watch(dir.path());
        ASSERT_FALSE(store.SetInt("Fpsint", 3));
        EXPECT_THAT(watch.Take(), IsEmpty());
        EXPECT_FALSE(fs::exists(dir.path() / "changed"));
    }
    // A write the file refuses after a good open.
    {
        TempDir dir;
        const fs::path path = dir.path() / "prefs.db";
        RecordingLog log;
        SqlitePreferenceStore store(path, log);
        // This first save creates the row, so that the second one has to update it and runs into
        // the trigger, which fires on UPDATE alone.
        ASSERT_TRUE(store.SetInt("Fpsint", 1));
        RawDb(path).Run("CREATE TRIGGER guard BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END");
        // Created after the first save, so that save's own signal is not counted.
        FolderWatch watch(dir.path());
        ASSERT_FALSE(store.SetInt("Fpsint", 2));
        EXPECT_THAT(watch.Take(), IsEmpty());
    }
}

TEST(ChangeSignal, ASignalThatCannotBeWrittenIsOneLineOnceAndTheSaveStillCommits) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    // A folder named "changed" that holds a file: nothing can be renamed over it.
    fs::create_directories(dir.path() / "changed" / "taken");
    RecordingLog log;
    {
        SqlitePreferenceStore store(path, log);
        ASSERT_TRUE(store.SetInt("Fpsint", 3));
        // The second save meets the same obstacle, yet the log must still hold a single line at
        // the end.
        ASSERT_TRUE(store.SetInt("Fpsint", 4));
        // The failed signal does not count as a failed write: the preferences themselves are in
        // the database.
        EXPECT_TRUE(store.WriteStatus());
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0],
                ::testing::StartsWith("stardrift: saved preferences, but other stardrift programs "
                                      "will see them only when they start: cannot rename "));
    EXPECT_THAT(log.lines[0], ::testing::HasSubstr((dir.path() / "changed").string()));
    // The temporary file had already been written when the rename failed, so the store has to
    // remove it itself.
    EXPECT_FALSE(HasTemporaryLeft(dir.path()));
    RecordingLog quiet;
    // A fresh store reads the value from the file, which proves that the second save was committed
    // and not merely held in memory.
    EXPECT_EQ(SqlitePreferenceStore(path, quiet).GetInt("Fpsint"), 4);
}

// The prefs folder may be one others can write in: a name planted at the temporary file's place
// is removed, never written through, and the signal still arrives.
TEST(ChangeSignal, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
    TempDir dir;
    const fs::path victim = dir.path() / "victim.txt";
    // The content and the mode set below are the baseline; writing through the link would replace
    // the text with the process id.
    test::WriteFile(victim, "someone else's");
    ::chmod(victim.c_str(), 0644);
    // The store builds its temporary name from its own process id, and it runs in this process, so
    // getpid() gives the exact name it will want to use.
    fs::create_symlink(victim, dir.path() / (".changed." + std::to_string(::getpid())));
    RecordingLog log;
    SqlitePreferenceStore store(dir.path() / "prefs.db", log);
    FolderWatch watch(dir.path());
    ASSERT_TRUE(store.SetInt("Fpsint", 3));
    EXPECT_THAT(watch.Take(), ElementsAre("changed"));
    EXPECT_EQ(test::ReadFile(victim), "someone else's");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    // The mask keeps the permission bits only, as st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The signal's content is the writer's process id and a newline. Reading it here also shows
    // that changed is the store's new file and not the planted link.
    EXPECT_EQ(test::ReadFile(dir.path() / "changed"), std::to_string(::getpid()) + "\n");
    EXPECT_FALSE(HasTemporaryLeft(dir.path()));
    EXPECT_THAT(log.lines, IsEmpty());
}

// A writer killed between its create and its rename leaves ".changed.PID": the next store to open
// removes those whose process runs no stardrift any more, and keeps those of writers still live.
TEST(ChangeSignal, OpeningAStoreRemovesWhatEndedWritersLeftAndKeepsTheLiveOnes) {
    TempDir dir;
    // A process that has ended and was reaped: its pid names nothing now.
    const pid_t ended = ::fork();
    // The child leaves through _exit, which runs none of the destructors or exit handlers it
    // inherited, so it cannot clean up things the parent still uses.
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    // Until it is reaped, an ended child remains as a zombie and its pid still exists; waiting
    // here is what makes the pid name nothing.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // A live copy of this program, standing in for another store's process.
    const pid_t live = ::fork();
    // This child only sleeps until the SIGKILL below. It shares this test's executable, so its
    // file must be treated as a live writer's.
    if (live == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(live, 0);
    fs::create_directory(dir.path() / "bin");
    // A second live case: a separate process going by the name stardrift, not a fork of this test.
    testing::SleepingProcess stardrift(dir.path() / "bin", "stardrift");
    ASSERT_GT(stardrift.Pid(), 0);
    const auto left = [&](int pid) { return ".changed." + std::to_string(pid); };
    // Pid 1 is always running but is no stardrift, so being alive is not enough to keep a file.
    // The last two names do not end in a process id after .changed. and must be left alone.
    for (const std::string& name : {left(ended), left(1), left(live), left(stardrift.Pid()),
                                    std::string(".changed.x1"), std::string("keep")}) {
        test::WriteFile(dir.path() / name, "1\n");
    }
    {
        // Opening alone does the cleaning. Nothing is saved in this scope, so no changed file
        // appears in the listing compared below.
        RecordingLog log;
        SqlitePreferenceStore store(dir.path() / "prefs.db", log);
        EXPECT_THAT(log.lines, IsEmpty());
    }
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    std::vector<std::string> names = test::DirectoryNames(dir.path());
    // Drops the database with any side files SQLite keeps under the same prefix, and the folder
    // this test made, leaving only the names under test.
    std::erase_if(names, [](const std::string& n) { return n.starts_with("prefs.db") || n == "bin"; });
    std::vector<std::string> expected = {left(live), left(stardrift.Pid()), ".changed.x1", "keep"};
    // The vectors are compared position by position, and the order of the names depends on the
    // pids of this run.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "the ended process's and init's files go; the live writers' stay";
}

TEST(SqlitePreferenceStoreCommits, ListenersHearWhatEachCommitWroteAndNothingUndone) {
    TempDir dir;
    RecordingLog log;
    SqlitePreferenceStore store(dir.path() / "prefs.db", log);
    std::vector<std::string> heard;
    // The subscription lasts as long as the returned Connection, so it is kept in a variable. The
    // listener copies the entries into its own string, since a span owns nothing.
    Connection listening = store.OnCommitted([&](std::span<const StoredEntry> entries) {
        std::string line;
        for (const StoredEntry& e : entries) {
            line += (line.empty() ? "" : " ") + e.name + "=" + e.rawValue;
        }
        heard.push_back(line);
    });

    ASSERT_TRUE(store.SetInt("Fpsint", -3));
    {
        PreferenceStore::Transaction t = store.Begin();
        ASSERT_TRUE(store.SetString("BackgroundColorColor", "doc"));
        ASSERT_TRUE(store.SetString("Gyroscopebool", "1"));
        ASSERT_TRUE(t.Commit());
    }
    {
        // Neither Commit nor RollBack is called: leaving the scope undoes the write, and the
        // listener must not hear of the 9.
        PreferenceStore::Transaction undone = store.Begin();
        ASSERT_TRUE(store.SetInt("Fpsint", 9));
    }
    // One call for each commit: the transaction's two entries arrive together, in the order they
    // were set, and the single save arrives alone.
    EXPECT_THAT(heard, ElementsAre("Fpsint=-3", "BackgroundColorColor=doc Gyroscopebool=1"));

    // Assigning an empty Connection releases the old one, which ends the subscription while the
    // store lives on.
    listening = Connection();
    ASSERT_TRUE(store.SetInt("Fpsint", 4));
    EXPECT_EQ(heard.size(), 2u) << "a released connection hears nothing";
}

TEST(SqlitePreferenceStoreCommits, DataVersionMovesForAnotherConnectionsCommitOnly) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    RecordingLog log;
    SqlitePreferenceStore mine(path, log);
    // A second store on the same path has its own SQLite connection, so one process is enough to
    // play both sides.
    SqlitePreferenceStore other(path, log);
    // The number has no meaning of its own. It can only be compared with an earlier reading from
    // the same connection, which is why every reading here comes from mine.
    const std::optional<std::int64_t> start = mine.DataVersion();
    ASSERT_TRUE(start);

    ASSERT_TRUE(mine.SetInt("Fpsint", 1));
    EXPECT_EQ(mine.DataVersion(), start) << "its own commit";
    ASSERT_TRUE(other.SetInt("Fpsint", 2));
    const std::optional<std::int64_t> after = mine.DataVersion();
    EXPECT_NE(after, start) << "another connection's commit";
    EXPECT_EQ(mine.DataVersion(), after) << "nothing new since";

    TempDir elsewhere;
    // The folder at the database's path forces the in-memory mode again. There is no shared file
    // whose version could move, so the answer is nullopt and not a number that stays the same.
    fs::create_directory(elsewhere.path() / "prefs.db");
    SqlitePreferenceStore inMemory(elsewhere.path() / "prefs.db", log);
    EXPECT_EQ(inMemory.DataVersion(), std::nullopt);
}

} // namespace
} // namespace stardrift
