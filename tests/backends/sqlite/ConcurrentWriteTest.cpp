// Two processes writing the same store file at once: every write commits, none is lost.
#include "backends/sqlite/SqlitePreferenceStore.h"

#include "tests/backends/sqlite/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stardrift {
namespace {

constexpr int kWriters = 2;
constexpr int kEntriesPerWriter = 300;

std::string EntryName(int writer, int index) {
    return "w" + std::to_string(writer) + ".e" + std::to_string(index);
}

// Runs in the child: waits for the start signal, then writes; the exit code counts failures.
[[noreturn]] void WriteEntries(const std::filesystem::path& path, int writer, int startFd) {
    char go = 0;
    const bool started = ::read(startFd, &go, 1) >= 0; // EOF when the parent closes its end
    int failures = started ? 0 : 1;
    test::RecordingLog log;
    {
        SqlitePreferenceStore store(path, log);
        for (int i = 0; i < kEntriesPerWriter; ++i) {
            const Status written = i % 2 == 0
                                       ? store.SetInt(EntryName(writer, i), writer * 100000 + i)
                                       : store.SetString(EntryName(writer, i), "text " + std::to_string(i));
            failures += written ? 0 : 1;
        }
    }
    failures += static_cast<int>(log.lines.size());
    ::_exit(failures > 100 ? 100 : failures);
}

TEST(SqliteConcurrentWrites, TwoProcessesWritingAtOnceLoseNothing) {
    test::TempDir dir;
    // The file does not exist yet, so both also race to create it.
    const auto path = dir.path() / "prefs.db";
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            ::close(start[1]);
            WriteEntries(path, w, start[0]);
        }
    }
    ::close(start[0]);
    ::close(start[1]); // both children start now

    for (int w = 0; w < kWriters; ++w) {
        int status = 0;
        ASSERT_EQ(::waitpid(children[w], &status, 0), children[w]);
        ASSERT_TRUE(WIFEXITED(status)) << "writer " << w << " did not exit normally";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << w << ": failed writes plus log lines";
    }

    test::RecordingLog log;
    SqlitePreferenceStore store(path, log);
    EXPECT_EQ(store.List().size(), static_cast<std::size_t>(kWriters * kEntriesPerWriter));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEntriesPerWriter; ++i) {
            SCOPED_TRACE(EntryName(w, i));
            if (i % 2 == 0) {
                ASSERT_EQ(store.GetInt(EntryName(w, i)), w * 100000 + i);
            } else {
                ASSERT_EQ(store.GetString(EntryName(w, i)), "text " + std::to_string(i));
            }
        }
    }
}

} // namespace
} // namespace stardrift
