// Helpers for the SQLite store tests; see TestSupport.h.
#include "tests/backends/sqlite/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace stardrift::test {

// Gives the store tests a scratch directory, file access and a direct SQLite connection. Failures
// are reported through GoogleTest rather than thrown as exceptions from these helpers' own checks,
// and destructors release the directory and the connection, so a RawDb on a file in a TempDir
// should be declared after it.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stardrift-sqlite-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer itself, so pattern holds the real name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::chrono::system_clock::time_point FixedNow() {
    using namespace std::chrono;
    // sys_days is midnight UTC, so the result does not depend on the machine's time zone.
    return sys_days{year{2024} / 3 / 5} + hours{6} + minutes{7} + seconds{8};
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

RawDb::RawDb(const std::filesystem::path& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    }
    // Waits up to 5000 ms for a lock; a test that wants an immediate refusal sets 0 through get().
    sqlite3_busy_timeout(db_, 5000);
}

RawDb::~RawDb() {
    sqlite3_close(db_);
}

void RawDb::Run(std::string_view sql, const std::vector<std::string>& params) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] binds to ?1.
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                          SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(stmt);
    // Rows are discarded, but stepping on to the end lets the statement finish.
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
}

std::vector<std::vector<std::string>> RawDb::Rows(std::string_view sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            // A NULL column and the text "NULL" look the same here, while an integer 10 becomes
            // "10". Taking the length from sqlite3_column_bytes keeps embedded zero bytes.
            row.push_back(text == nullptr
                              ? "NULL"
                              : std::string(reinterpret_cast<const char*>(text),
                                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace stardrift::test
