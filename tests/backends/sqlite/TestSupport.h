// Helpers for the SQLite store tests: a fresh temporary directory, a log that records lines,
// a fixed clock, file contents, and raw access to a database as another tool would have it.
// Nothing here goes through the store under test.
#pragma once

#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace stardrift::test {

// A directory made by mkdtemp, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class RecordingLog final : public Log {
public:
    void Write(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// 2024-03-05T06:07:08Z, so broken-file names are known in advance.
std::chrono::system_clock::time_point FixedNow();
inline constexpr std::string_view kFixedStamp = "20240305T060708Z";
inline SqlitePreferenceStore::Clock FixedClock() {
    return [] { return FixedNow(); };
}

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view contents);

// Names in dir, sorted.
std::vector<std::string> DirectoryNames(const std::filesystem::path& dir);

// A plain sqlite3 connection, used the way another tool would use the file.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs one statement with text parameters bound to ?1, ?2...; fails the test on error.
    void Run(std::string_view sql, const std::vector<std::string>& params = {});
    // Every row of a query, each column as text (NULL as "NULL").
    std::vector<std::vector<std::string>> Rows(std::string_view sql);
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace stardrift::test
