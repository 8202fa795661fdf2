// A store that can be read but not written: a write-protected folder or file, or a disk that
// takes no more bytes. The stored values are read, every write is refused with the reason, and
// the file is left as it was. Each case runs in a child process, so that it can give up root
// (which permission bits do not stop) or lower its file-size limit without touching the test
// runner. Also: closing a store folds its -wal into the file, so such a reader misses nothing.
#include "backends/sqlite/SqlitePreferenceStore.h"

#include "tests/backends/sqlite/TestSupport.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace stardrift {
namespace {

namespace fs = std::filesystem;
using test::RecordingLog;
using test::TempDir;
using ::testing::ElementsAreArray;

constexpr uid_t kNobody = 65534;

// The first line a child writes when it cannot set up its case.
constexpr std::string_view kSkip = "SKIP ";

std::string Shown(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : "(absent)";
}

// What a store opened at path reads, what a write gets, and what it logs: one fact a line.
std::vector<std::string> Observe(const fs::path& path) {
    std::vector<std::string> facts;
    RecordingLog log;
    {
        SqlitePreferenceStore store(path, log);
        facts.push_back("Fpsint " + Shown(store.GetInt("Fpsint")));
        facts.push_back("label " + store.GetString("label").value_or("(absent)"));
        for (const StoredEntry& e : store.List()) {
            facts.push_back("list " + e.name + "=" + e.rawValue);
        }
        const Status set = store.SetInt("Fpsint", 9);
        facts.push_back("set " + (set ? std::string("ok") : set.Error()));
        facts.push_back("Fpsint " + Shown(store.GetInt("Fpsint")));
    }
    for (const std::string& line : log.lines) {
        facts.push_back("log " + line);
    }
    return facts;
}

// Runs prepare, then Observe, in a child; its facts, or kSkip and why prepare could not be done.
std::vector<std::string> ObserveInChild(const fs::path& path, const std::function<std::string()>& prepare) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const std::string skip = prepare();
        std::string out = skip.empty() ? "" : std::string(kSkip) + skip + "\n";
        if (skip.empty()) {
            for (const std::string& fact : Observe(path)) {
                out += fact + "\n";
            }
        }
        // A pipe is not a file, so a lowered file-size limit does not stop this.
        for (std::size_t sent = 0; sent < out.size();) {
            const ssize_t n = ::write(pipe[1], out.data() + sent, out.size() - sent);
            if (n <= 0) {
                ::_exit(2);
            }
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died: " << status;
    std::vector<std::string> facts;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        facts.push_back(text.substr(start, end - start));
    }
    return facts;
}

// Root passes every permission check: the child becomes an unprivileged user for the bits to
// count. Empty when done (or not needed), else why not.
std::string GiveUpRoot() {
    if (::geteuid() != 0) {
        return {};
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        return "running as root, which permission bits do not stop, and cannot change to an "
               "unprivileged user here";
    }
    return {};
}

struct Case {
    const char* label;
    // Makes writing impossible from the parent's side (permission bits); restored afterwards.
    mode_t folderMode, fileMode;
    // Runs in the child before the store opens: empty when done, else why it cannot be.
    std::function<std::string()> prepare;
    // The reason every refused write gives.
    std::function<std::string(const fs::path& folder, const fs::path& file)> reason;
    bool namesUnchanged; // no file appears beside the store (a full disk may still take an empty one)
};

TEST(SqliteReadOnly, StoredValuesAreReadAndWritesRefusedWithTheReason) {
    const Case cases[] = {
        {"read-only folder", 0555, 0644, GiveUpRoot,
         [](const fs::path& folder, const fs::path&) {
             return "cannot write to directory " + folder.string() + ": Permission denied";
         },
         true},
        {"write-protected file in a writable folder", 0777, 0444, GiveUpRoot,
         [](const fs::path&, const fs::path& file) {
             return "cannot write to " + file.string() + ": Permission denied";
         },
         false},
        {"disk that takes no more bytes", 0755, 0644,
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 0;
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : "cannot lower RLIMIT_FSIZE";
         },
         [](const fs::path&, const fs::path&) { return std::string("disk I/O error"); }, false},
    };
    std::string skipped; // only the cases that need a user that permission bits stop
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path folder = dir.path() / "store";
        const fs::path path = folder / "prefs.db";
        {
            RecordingLog log;
            SqlitePreferenceStore store(path, log);
            ASSERT_TRUE(store.SetInt("Fpsint", 3));
            ASSERT_TRUE(store.SetString("label", "kept"));
        }
        const std::string bytes = test::ReadFile(path);
        const std::vector<std::string> names = test::DirectoryNames(folder);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0); // an unprivileged child may look inside
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

        const std::vector<std::string> facts = ObserveInChild(path, c.prepare);

        ::chmod(folder.c_str(), 0755);
        ::chmod(path.c_str(), 0644);
        if (!facts.empty() && facts[0].starts_with(kSkip)) {
            skipped +=
                std::string(skipped.empty() ? "" : "; ") + c.label + ": " + facts[0].substr(kSkip.size());
            continue;
        }
        const std::string reason = c.reason(folder, path);
        const std::vector<std::string> expected = {
            "Fpsint 3",
            "label kept",
            "list Fpsint=3",
            "list label=kept",
            "set " + reason,
            "Fpsint 9",
            "log stardrift: cannot save preferences to " + path.string() + " (" + reason +
                "); changes are kept only until exit",
        };
        EXPECT_THAT(facts, ElementsAreArray(expected));
        EXPECT_EQ(test::ReadFile(path), bytes) << "the file is untouched";
        if (c.namesUnchanged) {
            EXPECT_EQ(test::DirectoryNames(folder), names);
        }
        RecordingLog log;
        SqlitePreferenceStore reopened(path, log);
        EXPECT_EQ(reopened.GetInt("Fpsint"), 3);
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << "not run: " << skipped;
    }
}

// Reads the prefs table from the main file alone, as a reader that cannot write the folder must.
std::optional<std::string> MainFileValue(const fs::path& path, const std::string& name) {
    sqlite3* db = nullptr;
    const std::string uri = "file://" + path.string() + "?mode=ro&immutable=1";
    std::optional<std::string> value;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE name = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// The wallpaper keeps its store open while a settings command writes and closes: the command's
// close is not the last, so only its own checkpoint puts the value into the main file.
TEST(SqliteReadOnly, ClosingAStoreFoldsItsWalIntoTheFileWhileAnotherStaysOpen) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    RecordingLog log;
    SqlitePreferenceStore wallpaper(path, log);
    ASSERT_TRUE(wallpaper.SetInt("Fpsint", 3));
    {
        SqlitePreferenceStore command(path, log);
        ASSERT_TRUE(command.SetInt("Fpsint", 5));
    }
    EXPECT_EQ(MainFileValue(path, "Fpsint"), "5");
    EXPECT_EQ(wallpaper.GetInt("Fpsint"), 5);
}

} // namespace
} // namespace stardrift
