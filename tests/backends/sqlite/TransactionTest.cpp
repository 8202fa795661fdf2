// Transactions on the SQLite store: committed whole, rolled back whole (in this process, or by a
// process that dies before its Commit), and a write refused inside one leaves the file as it was.
#include "backends/sqlite/SqlitePreferenceStore.h"

#include "tests/backends/sqlite/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stardrift {
namespace {

using test::RawDb;
using test::RecordingLog;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Rows = std::vector<std::vector<std::string>>;

const Rows kOld = {{"a", "1"}, {"b", "old"}, {"c", "3"}};
const Rows kNew = {{"a", "10"}, {"b", "new"}, {"c", "30"}};

// A store file holding kOld, closed.
std::filesystem::path OldStore(const TempDir& dir) {
    const auto path = dir.path() / "prefs.db";
    RecordingLog log;
    SqlitePreferenceStore store(path, log);
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_TRUE(store.SetString("b", "old"));
    EXPECT_TRUE(store.SetInt("c", 3));
    return path;
}

// The first n writes of kNew.
void WriteNew(PreferenceStore& store, int n = 3) {
    if (n > 0) {
        EXPECT_TRUE(store.SetInt("a", 10));
    }
    if (n > 1) {
        EXPECT_TRUE(store.SetString("b", "new"));
    }
    if (n > 2) {
        EXPECT_TRUE(store.SetInt("c", 30));
    }
}

Rows OnDisk(const std::filesystem::path& path) {
    RawDb raw(path);
    return raw.Rows("SELECT name, value FROM prefs ORDER BY name");
}

TEST(SqliteTransaction, AnotherConnectionSeesNothingBeforeCommitAndEverythingAfter) {
    TempDir dir;
    const auto path = OldStore(dir);
    RecordingLog log;
    SqlitePreferenceStore store(path, log);
    PreferenceStore::Transaction transaction = store.Begin();
    WriteNew(store);
    EXPECT_EQ(store.GetInt("a"), 10) << "the store reads its own transaction";
    EXPECT_EQ(OnDisk(path), kOld);

    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(OnDisk(path), kNew);
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST(SqliteTransaction, RollBackLeavesTheOldValuesOnDiskAndInTheStore) {
    TempDir dir;
    const auto path = OldStore(dir);
    RecordingLog log;
    SqlitePreferenceStore store(path, log);
    {
        PreferenceStore::Transaction transaction = store.Begin();
        WriteNew(store);
    }
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetString("b"), "old");
    EXPECT_EQ(OnDisk(path), kOld);
    {
        // The rollback let go of the write lock: another writer gets in at once.
        RawDb raw(path);
        sqlite3_busy_timeout(raw.get(), 0);
        raw.Run("UPDATE prefs SET value = 4 WHERE name = 'c'");
    }
    EXPECT_EQ(store.GetInt("c"), 4);
    EXPECT_TRUE(store.WriteStatus());
}

// What a kill during a reset does: the process dies between two writes of one transaction.
TEST(SqliteTransaction, AProcessThatDiesBeforeCommitLeavesTheOldValues) {
    enum class Death { Exit, Kill };
    for (const Death death : {Death::Exit, Death::Kill}) {
        for (int writes = 1; writes <= 3; ++writes) {
            SCOPED_TRACE(std::string(death == Death::Exit ? "_exit" : "SIGKILL") + " after " +
                         std::to_string(writes) + " writes");
            TempDir dir;
            const auto path = OldStore(dir);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                RecordingLog log;
                SqlitePreferenceStore store(path, log);
                PreferenceStore::Transaction transaction = store.Begin();
                WriteNew(store, writes);
                if (death == Death::Kill) {
                    ::raise(SIGKILL);
                }
                ::_exit(0); // no destructor runs: neither Commit nor a rollback
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_EQ(death == Death::Kill ? WIFSIGNALED(status) : WIFEXITED(status), true);

            EXPECT_EQ(OnDisk(path), kOld);
            RecordingLog log;
            SqlitePreferenceStore reopened(path, log);
            EXPECT_EQ(reopened.GetInt("a"), 1);
            EXPECT_TRUE(reopened.SetInt("a", 5)) << "no lock outlived the dead process";
            EXPECT_THAT(log.lines, IsEmpty());
        }
    }
}

// A write the file refuses halfway (a guard another tool installed on one entry): the file keeps
// every old value, the run keeps every new one in memory, and one line says why.
TEST(SqliteTransaction, AWriteRefusedInsideLeavesTheFileWholeAndTheRunInMemory) {
    TempDir dir;
    const auto path = OldStore(dir);
    {
        RawDb raw(path);
        raw.Run("CREATE TRIGGER guard BEFORE UPDATE ON prefs WHEN new.name = 'c' BEGIN SELECT RAISE(ABORT, "
                "'c is locked'); END");
    }
    RecordingLog log;
    SqlitePreferenceStore store(path, log);
    PreferenceStore::Transaction transaction = store.Begin();
    EXPECT_TRUE(store.SetInt("a", 10));
    EXPECT_TRUE(store.SetString("b", "new"));
    const Status refused = store.SetInt("c", 30);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error(), "c is locked");
    const Status committed = transaction.Commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.Error(), "c is locked");

    EXPECT_EQ(OnDisk(path), kOld);
    EXPECT_EQ(store.GetInt("a"), 10);
    EXPECT_EQ(store.GetString("b"), "new");
    EXPECT_EQ(store.GetInt("c"), 30);
    EXPECT_THAT(log.lines, ElementsAre("stardrift: cannot save preferences to " + path.string() +
                                       " (c is locked); changes are kept only until exit"));
}

// A transaction that writes nothing takes no lock, so it never keeps another process waiting.
TEST(SqliteTransaction, ATransactionThatWritesNothingLocksNothing) {
    TempDir dir;
    const auto path = OldStore(dir);
    RecordingLog log;
    SqlitePreferenceStore store(path, log);
    PreferenceStore::Transaction transaction = store.Begin();
    EXPECT_EQ(store.GetInt("a"), 1);
    {
        RawDb raw(path);
        sqlite3_busy_timeout(raw.get(), 0);
        raw.Run("UPDATE prefs SET value = 2 WHERE name = 'a'");
    }
    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(store.GetInt("a"), 2);
}

} // namespace
} // namespace stardrift
