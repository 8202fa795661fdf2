// StoreCheck: whether a preference store's file survived what a test did to its program: it
// opens as a database and SQLite's own integrity check passes. Read-only: the file is left as
// the program left it.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace stardrift::testing {

// "ok" for a sound database; otherwise what SQLite said was wrong, or why it did not open.
inline std::string StoreIntegrity(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    std::string said;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        said = "cannot open " + path.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
            said = path.string() + " is not a database: " + sqlite3_errmsg(db);
        } else if (sqlite3_step(check) == SQLITE_ROW) {
            said = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        } else {
            said = path.string() + ": the integrity check gave no answer: " + sqlite3_errmsg(db);
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return said;
}

} // namespace stardrift::testing
