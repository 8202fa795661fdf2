// Opening the preferences file and deciding whether it can be trusted: the parent
// directories, the SQLite header, quick_check, WAL, the prefs table and its shape, opening for
// reading only where writing is impossible; and moving an unusable file aside with its
// companions. It does not read or write entries.
// Invariant: only a file proven damaged or foreign is reported Unusable (never by a read-only
// open, which may not see the -wal); a file that merely cannot be read or written right now is
// never moved.
#pragma once

#include "backends/sqlite/SqliteHandle.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace stardrift {

// What opening found: the kind tells the store what it may do with the file, db holds the
// connection or the one-line reason there is none.
struct OpenOutcome {
    enum class Kind {
        Opened,      // db is open, in WAL mode where possible, with a prefs table of the right shape
        Unusable,    // not SQLite, fails quick_check, or a foreign prefs table: move it aside
        Unreadable,  // a file with content exists but cannot be read now: keep it, use defaults
        Unavailable, // no usable file and none can be created here (nothing to lose)
    };
    Kind kind;
    Result<sqlite::Connection> db; // Ok exactly when kind is Opened; else closed, so files may move
    // Set when db was opened for reading only, because nothing can be written here now (a
    // folder or file that is write-protected, a full disk): why, as one line. Writes must not
    // be tried on such a db.
    std::optional<std::string> readOnly = std::nullopt;
};

// Creates the missing parent directories (mode 0700; a relative path's from the current
// directory) and the file, then checks it. A database that can be read but not written is
// opened for reading only (readOnly says why) rather than reported unreadable.
OpenOutcome OpenPrefsFile(const std::filesystem::path& path);

// Renames path and its -wal, -shm and -journal files to "<path>.broken-YYYYMMDDTHHMMSSZ"
// (now in UTC), adding ".1", ".2"... when that name is taken, so no earlier copy is replaced.
// Where the file went, or the one-line reason a rename failed. The file must not be open.
Result<std::filesystem::path> MovePrefsFileAside(const std::filesystem::path& path,
                                                 std::chrono::system_clock::time_point now);

} // namespace stardrift
