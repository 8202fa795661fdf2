// Entries through the SQLite store: what a reopened store sees, how values sit in the file
// for other tools, entries of foreign types, and the in-memory fallback of an unwritable
// location.
#include "backends/sqlite/SqlitePreferenceStore.h"

#include "tests/backends/sqlite/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <limits>
#include <span>
#include <vector>

namespace stardrift {
namespace {

using test::RawDb;
using test::RecordingLog;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

MATCHER_P2(Entry, name, raw, "") {
    return arg.name == name && arg.rawValue == raw;
}

TEST(SqlitePreferenceStore, ReopenedStoreSeesEveryCommittedWrite) {
    TempDir dir;
    const auto path = dir.path() / "prefs.db";
    RecordingLog log;
    {
        SqlitePreferenceStore store(path, log);
        EXPECT_TRUE(store.SetInt("b", 1));
        EXPECT_TRUE(store.SetInt("b", -2)); // overwrite keeps one row
        EXPECT_TRUE(store.SetInt("min", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(store.SetInt("max", std::numeric_limits<std::int32_t>::max()));
        EXPECT_TRUE(store.SetString("B", "first"));
        EXPECT_TRUE(store.SetString("B", "second"));
        EXPECT_TRUE(store.SetString("empty", ""));
        EXPECT_TRUE(store.SetString("\xc3\xa9t\xc3\xa9", "caf\xc3\xa9 'quoted' \"x\""));
        EXPECT_TRUE(store.SetString("a.z", "42")); // stored as text, read as text or as its number
        EXPECT_TRUE(store.WriteStatus());
    }
    SqlitePreferenceStore store(path, log);
    EXPECT_EQ(store.GetInt("b"), -2);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetString("B"), "second");
    EXPECT_EQ(store.GetString("empty"), "");
    EXPECT_EQ(store.GetString("\xc3\xa9t\xc3\xa9"), "caf\xc3\xa9 'quoted' \"x\"");
    EXPECT_EQ(store.GetString("a.z"), "42");
    EXPECT_EQ(store.GetInt("a.z"), 42);
    EXPECT_EQ(store.GetString("b"), std::nullopt);
    EXPECT_EQ(store.GetInt("missing"), std::nullopt);
    EXPECT_EQ(store.GetString("missing"), std::nullopt);

    // Bytewise order: upper case before lower case, UTF-8 lead bytes last.
    EXPECT_THAT(store.List(),
                ElementsAre(Entry("B", "second"), Entry("a.z", "42"), Entry("b", "-2"), Entry("empty", ""),
                            Entry("max", "2147483647"), Entry("min", "-2147483648"),
                            Entry("\xc3\xa9t\xc3\xa9", "caf\xc3\xa9 'quoted' \"x\"")));
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST(SqlitePreferenceStore, FileHoldsNativeSqliteTypesInWalMode) {
    TempDir dir;
    const auto path = dir.path() / "prefs.db";
    RecordingLog log;
    SqlitePreferenceStore store(path, log);
    ASSERT_TRUE(store.SetInt("count", 7));
    ASSERT_TRUE(store.SetString("label", "7"));

    RawDb raw(path);
    EXPECT_EQ(raw.Rows("SELECT name, typeof(value), value FROM prefs ORDER BY name"),
              (std::vector<std::vector<std::string>>{{"count", "integer", "7"}, {"label", "text", "7"}}));
    EXPECT_EQ(raw.Rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid"),
              (std::vector<std::vector<std::string>>{{"name", "TEXT", "1", "1"}, {"value", "", "1", "0"}}));
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), (std::vector<std::vector<std::string>>{{"wal"}}));
}

TEST(SqlitePreferenceStore, CreatesMissingParentDirectories) {
    TempDir dir;
    const auto path = dir.path() / "config" / "stardrift" / "prefs.db";
    RecordingLog log;
    {
        SqlitePreferenceStore store(path, log);
        EXPECT_TRUE(store.SetInt("x", 1));
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "config").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    SqlitePreferenceStore store(path, log);
    EXPECT_EQ(store.GetInt("x"), 1);
    EXPECT_THAT(log.lines, IsEmpty());
}

// Entries another tool wrote with types this store never writes.
TEST(SqlitePreferenceStore, ForeignTypedEntriesAreAbsentForGetButListed) {
    struct Case {
        const char* name;
        const char* literal; // SQL expression for the value, fixed text in the test
        std::optional<std::int32_t> asInt;
        std::optional<std::string> asString;
        const char* raw;
    };
    const Case cases[] = {
        {"real", "1.5", std::nullopt, std::nullopt, "1.5"},
        {"whole real", "2.0", std::nullopt, std::nullopt, "2.0"},
        {"blob", "x'00ff10'", std::nullopt, std::nullopt, "x'00FF10'"},
        {"empty blob", "x''", std::nullopt, std::nullopt, "x''"},
        {"int too big", "1099511627776", std::nullopt, std::nullopt, "1099511627776"},
        {"int too small", "-2147483649", std::nullopt, std::nullopt, "-2147483649"},
        {"int", "-7", -7, std::nullopt, "-7"},
        {"text", "'42'", 42, "42", "42"},
    };
    TempDir dir;
    const auto path = dir.path() / "prefs.db";
    RecordingLog log;
    { SqlitePreferenceStore create(path, log); }
    {
        RawDb raw(path);
        for (const Case& c : cases) {
            raw.Run(std::string("INSERT INTO prefs(name, value) VALUES(?1, ") + c.literal + ")", {c.name});
        }
    }
    SqlitePreferenceStore store(path, log);
    std::vector<StoredEntry> listed = store.List();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.GetInt(c.name), c.asInt);
        EXPECT_EQ(store.GetString(c.name), c.asString);
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const StoredEntry& e) { return e.name == c.name; });
        ASSERT_NE(found, listed.end());
        EXPECT_EQ(found->rawValue, c.raw);
    }
    EXPECT_EQ(listed.size(), std::size(cases));
    // Replacing a foreign entry writes this store's own type.
    EXPECT_TRUE(store.SetInt("real", 3));
    EXPECT_EQ(store.GetInt("real"), 3);
    EXPECT_THAT(log.lines, IsEmpty());
}

// Locations no write can reach, even as root (permission bits would not stop root).
TEST(SqlitePreferenceStore, UnwritableLocationKeepsValuesInMemoryAndLogsOnce) {
    struct Case {
        const char* label;
        std::filesystem::path (*makePath)(const std::filesystem::path& dir);
        std::string (*reason)(const std::filesystem::path& dir);
    };
    const Case cases[] = {
        {"parent is a regular file",
         [](const std::filesystem::path& dir) {
             test::WriteFile(dir / "file", "x");
             return dir / "file" / "prefs.db";
         },
         [](const std::filesystem::path& dir) { return (dir / "file").string() + " is not a directory"; }},
        {"ancestor is a regular file",
         [](const std::filesystem::path& dir) {
             test::WriteFile(dir / "file", "x");
             return dir / "file" / "stardrift" / "prefs.db";
         },
         [](const std::filesystem::path& dir) { return (dir / "file").string() + " is not a directory"; }},
        {"path is a directory",
         [](const std::filesystem::path& dir) {
             std::filesystem::create_directory(dir / "prefs.db");
             return dir / "prefs.db";
         },
         [](const std::filesystem::path& dir) {
             return (dir / "prefs.db").string() + " is not a regular file";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const auto path = c.makePath(dir.path());
        const std::string reason = c.reason(dir.path());
        RecordingLog log;
        SqlitePreferenceStore store(path, log);
        EXPECT_THAT(log.lines, IsEmpty()) << "nothing is lost until a write fails";
        EXPECT_TRUE(store.WriteStatus());

        // The first failed write says why, and so does every later one and the store after.
        for (const Status& written :
             {store.SetInt("count", 3), store.SetString("label", "kept"), store.SetInt("count", 4)}) {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.Error(), reason);
        }
        ASSERT_FALSE(store.WriteStatus());
        EXPECT_EQ(store.WriteStatus().Error(), reason);
        EXPECT_THAT(log.lines, ElementsAre("stardrift: cannot save preferences to " + path.string() + " (" +
                                           reason + "); changes are kept only until exit"));
        EXPECT_EQ(store.GetInt("count"), 4);
        EXPECT_EQ(store.GetString("label"), "kept");
        EXPECT_EQ(store.GetString("count"), std::nullopt);
        EXPECT_THAT(store.List(), ElementsAre(Entry("count", "4"), Entry("label", "kept")));
    }
}

// A removal is a write like the others: committed alone or with its transaction, undone by a
// rollback, told to the commit's listeners, and kept in memory where the file cannot be written.
TEST(SqlitePreferenceStore, RemoveDeletesTheRowAsAWriteDoes) {
    TempDir dir;
    const auto path = dir.path() / "prefs.db";
    RecordingLog log;
    {
        SqlitePreferenceStore store(path, log);
        std::vector<StoredEntry> told;
        Connection listening = store.OnCommitted(
            [&](std::span<const StoredEntry> entries) { told.assign(entries.begin(), entries.end()); });
        ASSERT_TRUE(store.SetInt("a", 1));
        ASSERT_TRUE(store.SetString("b", "x"));
        ASSERT_TRUE(store.SetInt("c", 3));
        EXPECT_TRUE(store.Remove("a"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].name == "a" && told[0].removed) << told[0].name;
        EXPECT_TRUE(store.Remove("missing")) << "nothing to remove is no failure";
        EXPECT_EQ(store.GetInt("a"), std::nullopt);
        EXPECT_THAT(store.List(), ElementsAre(Entry("b", "x"), Entry("c", "3")));

        PreferenceStore::Transaction together = store.Begin();
        EXPECT_TRUE(store.Remove("b"));
        EXPECT_TRUE(store.SetInt("c", 4));
        EXPECT_EQ(store.GetString("b"), std::nullopt) << "the transaction reads its own removal";
        ASSERT_TRUE(together.Commit());
        ASSERT_EQ(told.size(), 2u);
        EXPECT_TRUE(told[0].name == "b" && told[0].removed && !told[1].removed) << told[0].name;

        PreferenceStore::Transaction undone = store.Begin();
        EXPECT_TRUE(store.Remove("c"));
        undone.RollBack();
        EXPECT_EQ(store.GetInt("c"), 4);
    }
    SqlitePreferenceStore reopened(path, log);
    EXPECT_THAT(reopened.List(), ElementsAre(Entry("c", "4")));
    EXPECT_EQ(RawDb(path).Rows("SELECT name FROM prefs"), (std::vector<std::vector<std::string>>{{"c"}}))
        << "the rows are gone from the file, not hidden";
    EXPECT_THAT(log.lines, IsEmpty());

    // Where nothing reaches the file, the removal is kept for the run, as a failed Set is.
    test::WriteFile(dir.path() / "file", "x");
    SqlitePreferenceStore memory(dir.path() / "file" / "prefs.db", log);
    EXPECT_FALSE(memory.SetInt("kept", 1));
    EXPECT_FALSE(memory.Remove("kept"));
    EXPECT_EQ(memory.GetInt("kept"), std::nullopt);
    EXPECT_THAT(memory.List(), IsEmpty());
}

// A write the file refuses after a good open (here a guard another tool installed): the
// transaction is rolled back, the committed value stays on disk, the run goes on in memory.
TEST(SqlitePreferenceStore, WriteRefusedAfterOpenRollsBackAndKeepsTheRunInMemory) {
    TempDir dir;
    const auto path = dir.path() / "prefs.db";
    RecordingLog log;
    SqlitePreferenceStore store(path, log);
    ASSERT_TRUE(store.SetInt("volume", 1));
    {
        RawDb raw(path);
        raw.Run("CREATE TRIGGER guard_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'locked by "
                "admin'); END");
        raw.Run("CREATE TRIGGER guard_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'locked by "
                "admin'); END");
    }

    const Status refused = store.SetInt("volume", 2);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error(), "locked by admin");
    EXPECT_EQ(store.WriteStatus().Error(), "locked by admin");
    EXPECT_EQ(store.GetInt("volume"), 2);
    {
        // No transaction or lock was left behind: another writer gets in at once.
        RawDb raw(path);
        sqlite3_busy_timeout(raw.get(), 0);
        raw.Run("DROP TRIGGER guard_insert");
        raw.Run("DROP TRIGGER guard_update");
    }
    // The rest of the run stays in memory even though the file would take writes again.
    EXPECT_FALSE(store.SetString("theme", "dark"));
    EXPECT_EQ(store.GetString("theme"), "dark");
    EXPECT_THAT(store.List(), ElementsAre(Entry("theme", "dark"), Entry("volume", "2")));
    EXPECT_THAT(log.lines, ElementsAre("stardrift: cannot save preferences to " + path.string() +
                                       " (locked by admin); changes are kept only until exit"));

    SqlitePreferenceStore reopened(path, log);
    EXPECT_EQ(reopened.GetInt("volume"), 1);
    EXPECT_EQ(reopened.GetString("theme"), std::nullopt);
}

// Numbers another tool (or an older version) stored as text: decimal text is the number it
// holds; any other text is absent, with one line naming the entry however often it is read.
TEST(SqlitePreferenceStore, TextEntriesReadAsIntegersOnlyWhenDecimal) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::int32_t> asInt;
    };
    const Case cases[] = {
        {"three", "3", 3},
        {"minus two", "-2", -2},
        {"max", "2147483647", 2147483647},
        {"space first", " 3", std::nullopt},
        {"trailing letter", "3x", std::nullopt},
        {"empty", "", std::nullopt},
        {"beyond int32", "99999999999", std::nullopt},
        {"control bytes", "4\n\"5\"", std::nullopt},
    };
    TempDir dir;
    const auto path = dir.path() / "prefs.db";
    RecordingLog log;
    { SqlitePreferenceStore create(path, log); }
    {
        RawDb raw(path);
        for (const Case& c : cases) {
            raw.Run("INSERT INTO prefs(name, value) VALUES(?1, ?2)", {c.name, c.text});
        }
    }
    SqlitePreferenceStore store(path, log);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(store.GetInt(c.name), c.asInt) << c.name;
            EXPECT_EQ(store.GetString(c.name), c.text) << c.name << ": the text itself is kept";
        }
    }
    const auto line = [&](const std::string& name, const std::string& quoted) {
        return "stardrift: preferences entry " + name + " in " + path.string() + " holds " + quoted +
               ", expected a whole number from -2147483648 to 2147483647; using the default";
    };
    EXPECT_THAT(log.lines, ElementsAre(line("space first", "\" 3\""), line("trailing letter", "\"3x\""),
                                       line("empty", "\"\""), line("beyond int32", "\"99999999999\""),
                                       line("control bytes", "\"4\\x0a\\\"5\\\"\"")));
    EXPECT_EQ(store.List().size(), std::size(cases)) << "listed raw, as before";

    // Written again by this store, then spoiled again by the other tool: news again.
    log.lines.clear();
    EXPECT_TRUE(store.SetInt("trailing letter", 4));
    EXPECT_EQ(store.GetInt("trailing letter"), 4);
    {
        RawDb raw(path);
        raw.Run("UPDATE prefs SET value = '4x' WHERE name = 'trailing letter'");
    }
    EXPECT_EQ(store.GetInt("trailing letter"), std::nullopt);
    EXPECT_THAT(log.lines, ElementsAre(line("trailing letter", "\"4x\"")));
}

// A path relative to the current directory is walked up to it: its missing folders are made, and
// a message names the real path, never an empty one.
TEST(SqlitePreferenceStore, RelativePathsCreateTheirFoldersFromTheCurrentDirectory) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    test::WriteFile("file", "x");
    struct Case {
        const char* path;
        const char* reason; // of a refused write, or nullptr when it is saved
    };
    const Case cases[] = {
        {"newdir/prefs.db", nullptr},
        {"a/b/prefs.db", nullptr},
        {"prefs.db", nullptr},
        {"./dotted/prefs.db", nullptr},
        {"file/prefs.db", "file is not a directory"},
        {"file/deeper/prefs.db", "file is not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingLog log;
        {
            SqlitePreferenceStore store(c.path, log);
            const Status written = store.SetInt("Fpsint", 3);
            EXPECT_EQ(written.Ok(), c.reason == nullptr);
            if (c.reason != nullptr) {
                EXPECT_EQ(written.Error(), c.reason);
                EXPECT_THAT(log.lines,
                            ElementsAre("stardrift: cannot save preferences to " + std::string(c.path) +
                                        " (" + c.reason + "); changes are kept only until exit"));
                continue;
            }
        }
        SqlitePreferenceStore reopened(dir.path() / c.path, log);
        EXPECT_EQ(reopened.GetInt("Fpsint"), 3);
        EXPECT_THAT(log.lines, IsEmpty());
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "made as the default path's folders are";
    std::filesystem::current_path(before);
}

} // namespace
} // namespace stardrift
