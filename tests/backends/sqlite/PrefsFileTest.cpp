// Which files the SQLite store trusts: damaged or foreign ones are moved aside with their
// companions and one log line; empty files and databases without prefs are set up in place.
#include "backends/sqlite/SqlitePreferenceStore.h"

#include "tests/backends/sqlite/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace stardrift {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::RecordingLog;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Neither text is a valid WAL or shared-memory image. A byte-for-byte comparison after the move
// therefore shows whether SQLite recovered, truncated or rewrote the files on the way.
const std::string kWalBytes = "leftover wal bytes";
const std::string kShmBytes = "leftover shm bytes";

// SQLite names companions by appending to the whole file name, so prefs.db gets prefs.db-wal.
// Replacing the extension would create files it never looks at.
void WriteGarbageCompanions(const fs::path& path) {
    test::WriteFile(path.string() + "-wal", kWalBytes);
    test::WriteFile(path.string() + "-shm", kShmBytes);
}

// A database another tool made, left in WAL mode with its last row still in the -wal file.
void MakeWalDatabase(const fs::path& path, const std::vector<std::string>& statements) {
    RawDb raw(path);
    // This has to run before the statements, so that their changes go to the -wal file. The mode
    // is recorded in the database header, so later openers use WAL too.
    raw.Run("PRAGMA journal_mode = WAL");
    for (const std::string& sql : statements) {
        raw.Run(sql);
    }
    // Closing the last connection normally copies the -wal into the main file and deletes it. With
    // this switch the rows stay in the -wal, and a move that left the -wal behind would lose them.
    sqlite3_db_config(raw.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void MakeCorruptDatabase(const fs::path& path) {
    {
        RawDb raw(path);
        // The page size can only be chosen this simply before the first table is written. The byte
        // offsets below depend on it being 1024.
        raw.Run("PRAGMA page_size = 1024");
        raw.Run("CREATE TABLE t(x)");
        // 500 rows of about 25 characters make over 12 KB, enough to spread the table across a
        // dozen or more pages and put page 3 well inside the file.
        raw.Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                "INSERT INTO t SELECT printf('row %d with some padding', i) FROM n");
    }
    std::string bytes = test::ReadFile(path);
    // The fill below writes up to offset 3072, so a shorter file would be overrun. A failed ASSERT
    // leaves only this helper; the calling test carries on.
    ASSERT_GT(bytes.size(), 3u * 1024);
    // Pages count from 1, so page 3 is bytes 2048 to 3071. Page 1 with its header stays intact:
    // the file still opens as a database, and the damage shows only when the pages are checked.
    std::fill(bytes.begin() + 2 * 1024, bytes.begin() + 3 * 1024, '\xff'); // page 3
    test::WriteFile(path, bytes);
}

struct UnusableCase {
    const char* label;
    std::function<void(const fs::path&)> make;
    // Compared with the text between the parentheses of the log line, not with the whole line.
    std::string reason; // exact, or the start when reasonIsPrefix
    bool reasonIsPrefix;
    // A query the moved copy (with its real -wal) must still answer with one row, or nullptr.
    const char* keptQuery;
    bool garbageCompanions = false; // make left -wal and -shm files SQLite must never touch
};

TEST(SqlitePrefsFile, UnusableFileIsMovedAsideWithCompanionsAndStoreStartsEmpty) {
    // No column names are given, so the same insert fits each two-column prefs table below,
    // whatever its columns are called.
    const std::string foreignRow = "INSERT INTO prefs VALUES('kept', 1)";
    const UnusableCase cases[] = {
        {"text file",
         [](const fs::path& p) {
             test::WriteFile(p, "volume=7\ntheme=dark\n");
             WriteGarbageCompanions(p);
         },
         "file is not a database", false, nullptr, true},
        {"shorter than a header",
         [](const fs::path& p) {
             // These six bytes match the start of SQLite's 16-byte magic string, but the file ends
             // before the rest of it.
             test::WriteFile(p, "SQLite");
             WriteGarbageCompanions(p);
         },
         "file is not a database", false, nullptr, true},
        {"header then garbage",
         [](const fs::path& p) {
             // The explicit length 16 keeps the NUL that ends the magic string; without it the
             // string would stop at 15 characters. The magic is then right and only what follows
             // is wrong.
             test::WriteFile(p, std::string("SQLite format 3\0", 16) + std::string(300, 'x'));
         },
         "file is not a database", false, nullptr},
        {"damaged pages", [](const fs::path& p) { MakeCorruptDatabase(p); },
         "quick_check failed: Page 3: ", true, nullptr},
        {"other column names",
         [&](const fs::path& p) {
             MakeWalDatabase(p, {"CREATE TABLE prefs(a, b)", foreignRow});
         },
         "table prefs has columns (a, b), expected (name, value)", false,
         "SELECT * FROM prefs WHERE a = 'kept'"},
        {"extra column",
         [&](const fs::path& p) {
             MakeWalDatabase(p, {"CREATE TABLE prefs(name TEXT PRIMARY KEY, value, note)",
                                 "INSERT INTO prefs VALUES('kept', 1, 'n')"});
         },
         "table prefs has columns (name, value, note), expected (name, value)", false,
         "SELECT * FROM prefs WHERE name = 'kept'"},
        {"integer key",
         [&](const fs::path& p) {
             // An INTEGER PRIMARY KEY is an alias for the rowid and cannot hold a text name, so
             // 'kept' goes into the value column here.
             MakeWalDatabase(p, {"CREATE TABLE prefs(name INTEGER PRIMARY KEY, value)",
                                 "INSERT INTO prefs VALUES(1, 'kept')"});
         },
         "table prefs has columns (name INTEGER PRIMARY KEY, value), expected (name TEXT PRIMARY KEY, value)",
         false, "SELECT * FROM prefs WHERE value = 'kept'"},
        {"no primary key",
         [&](const fs::path& p) {
             MakeWalDatabase(p, {"CREATE TABLE prefs(name TEXT, value)", foreignRow});
         },
         "table prefs has columns (name TEXT, value), expected (name TEXT PRIMARY KEY, value)", false,
         "SELECT * FROM prefs WHERE name = 'kept'"},
        {"text values",
         [&](const fs::path& p) {
             // A TEXT column turns the inserted number 1 into the text '1', so integers would not
             // keep their type.
             MakeWalDatabase(p, {"CREATE TABLE prefs(name TEXT PRIMARY KEY, value TEXT)", foreignRow});
         },
         "table prefs has columns (name TEXT PRIMARY KEY, value TEXT), expected (name TEXT PRIMARY KEY, "
         "value)",
         false, "SELECT * FROM prefs WHERE name = 'kept'"},
        {"a view",
         [&](const fs::path& p) {
             MakeWalDatabase(p, {"CREATE TABLE t(name, value)", "INSERT INTO t VALUES('kept', 1)",
                                 "CREATE VIEW prefs AS SELECT name, value FROM t"});
         },
         "prefs is a view, expected a table", false, "SELECT * FROM t WHERE name = 'kept'"},
    };
    for (const UnusableCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path path = dir.path() / "prefs.db";
        c.make(path);
        // Taken before a store opens the file, so that the comparison at the end covers everything
        // opening and moving might change.
        const std::string before = test::ReadFile(path);
        const bool hadWal = fs::exists(path.string() + "-wal");
        const std::string walBefore = hadWal ? test::ReadFile(path.string() + "-wal") : "";
        const std::string moved = path.string() + ".broken-" + std::string(test::kFixedStamp);

        RecordingLog log;
        {
            SqlitePreferenceStore store(path, log, test::FixedClock());
            // Checked straight after construction: the file is judged on opening, before any entry
            // is read or written. It also guards the lines[0] accesses below.
            ASSERT_EQ(log.lines.size(), 1u);
            const std::string head = "stardrift: preferences file " + path.string() + " is unusable (";
            const std::string tail = "); moved it to " + moved + " and starting empty";
            ASSERT_THAT(log.lines[0], StartsWith(head));
            ASSERT_THAT(log.lines[0], ::testing::EndsWith(tail));
            // Both ends have just been matched, so cutting them off leaves only the reason, such
            // as "file is not a database".
            const std::string reason =
                log.lines[0].substr(head.size(), log.lines[0].size() - head.size() - tail.size());
            if (c.reasonIsPrefix) {
                EXPECT_THAT(reason, StartsWith(c.reason));
            } else {
                EXPECT_EQ(reason, c.reason);
            }

            EXPECT_THAT(store.List(), IsEmpty());
            EXPECT_TRUE(store.SetInt("fresh", 1));
            EXPECT_TRUE(store.WriteStatus());
        }
        // The byte comparisons must come before the query below. Opening the moved copy and
        // closing it again may fold its -wal into the file and delete it.
        EXPECT_EQ(test::ReadFile(moved), before);
        if (hadWal) {
            EXPECT_EQ(test::ReadFile(moved + "-wal"), walBefore);
        }
        if (c.keptQuery != nullptr) {
            // The row was left in the -wal, so it is found only if that file moved along under the
            // matching new name.
            RawDb raw(moved);
            EXPECT_EQ(raw.Rows(c.keptQuery).size(), 1u);
        }
        // The -shm is compared only for these cases, because SQLite may rebuild that index
        // whenever it opens a real WAL database.
        if (c.garbageCompanions) {
            EXPECT_EQ(test::ReadFile(moved + "-wal"), kWalBytes);
            EXPECT_EQ(test::ReadFile(moved + "-shm"), kShmBytes);
        }
        SqlitePreferenceStore reopened(path, log, test::FixedClock());
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        EXPECT_EQ(log.lines.size(), 1u) << "the fresh file is trusted";
    }
}

TEST(SqlitePrefsFile, SecondBreakInTheSameSecondKeepsTheFirstCopy) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    const std::string moved = path.string() + ".broken-" + std::string(test::kFixedStamp);
    RecordingLog log;
    test::WriteFile(path, "first");
    { SqlitePreferenceStore store(path, log, test::FixedClock()); }
    // fs::remove does nothing when the file is absent, so this works whether or not the closed
    // store left companions. The second text then stands alone, as the first did.
    fs::remove(path.string() + "-wal");
    fs::remove(path.string() + "-shm");
    test::WriteFile(path, "second");
    { SqlitePreferenceStore store(path, log, test::FixedClock()); }

    EXPECT_EQ(test::ReadFile(moved), "first");
    // The fixed clock gives both moves the same stamp, so the plain name is already taken and the
    // second copy gets .1 instead of overwriting the first.
    EXPECT_EQ(test::ReadFile(moved + ".1"), "second");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_THAT(log.lines[1], ::testing::HasSubstr("moved it to " + moved + ".1 and"));
}

TEST(SqlitePrefsFile, EmptyFileOrDatabaseWithoutPrefsIsSetUpInPlace) {
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;
        const char* otherData; // query whose single row must survive, or nullptr
    };
    const Case cases[] = {
        {"empty file", [](const fs::path& p) { test::WriteFile(p, ""); }, nullptr},
        {"database with another table",
         [](const fs::path& p) {
             RawDb raw(p);
             raw.Run("CREATE TABLE notes(x)");
             raw.Run("INSERT INTO notes VALUES('mine')");
         },
         "SELECT x FROM notes"},
        {"compatible prefs declared differently",
         [](const fs::path& p) {
             RawDb raw(p);
             // SQLite ignores case in table and column names, VARCHAR(64) has the same affinity as
             // TEXT, and BLOB, like no type at all, converts nothing. The table thus behaves like
             // the expected one despite its different wording.
             raw.Run("CREATE TABLE PREFS(Name VARCHAR(64) PRIMARY KEY NOT NULL, Value BLOB NOT NULL)");
             raw.Run("INSERT INTO prefs VALUES('old', 5)");
         },
         "SELECT value FROM prefs WHERE name = 'old'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path path = dir.path() / "prefs.db";
        c.make(path);
        RecordingLog log;
        {
            SqlitePreferenceStore store(path, log, test::FixedClock());
            // The write needs a usable prefs table, so its success shows that one was created or
            // accepted.
            EXPECT_TRUE(store.SetString("theme", "dark"));
        }
        // The same log serves both opens, so the emptiness check below covers setting up the file
        // and reopening it.
        SqlitePreferenceStore store(path, log, test::FixedClock());
        EXPECT_EQ(store.GetString("theme"), "dark");
        EXPECT_THAT(log.lines, IsEmpty());
        // Searching the whole folder catches a moved copy or companion under any stamp or suffix.
        for (const std::string& name : test::DirectoryNames(dir.path())) {
            EXPECT_THAT(name, ::testing::Not(::testing::HasSubstr("broken")));
        }
        if (c.otherData != nullptr) {
            RawDb raw(path);
            EXPECT_EQ(raw.Rows(c.otherData).size(), 1u);
        }
    }
}

} // namespace
} // namespace stardrift
