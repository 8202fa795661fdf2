// Opening the preferences file and deciding whether it can be trusted: the parent
// directories, the SQLite header, quick_check, WAL, the prefs table and its shape; and moving
// an unusable file aside with its companions. It does not read or write entries.
// Invariant: only a file proven damaged or foreign is reported Unusable; a file that merely
// cannot be read or written right now is never moved.
#pragma once

#include "platform/sqlite/SqliteHandle.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace stardrift {

struct OpenOutcome {
    enum class Kind {
        Opened,      // db is open, in WAL mode where possible, with a prefs table of the right shape
        Unusable,    // not SQLite, fails quick_check, or a foreign prefs table: move it aside
        Unreadable,  // a file with content exists but cannot be read now: keep it, use defaults
        Unavailable, // no usable file and none can be created here (nothing to lose)
    };
    Kind kind = Kind::Unavailable;
    std::string reason; // one line, empty when Opened
    sqlite::Connection db;
};

// Creates the missing parent directories (mode 0700) and the file, then checks it.
OpenOutcome OpenPrefsFile(const std::filesystem::path& path);

struct MoveResult {
    std::filesystem::path target; // where the file went
    std::string error;            // one line, empty on success
};

// Renames path and its -wal, -shm and -journal files to "<path>.broken-YYYYMMDDTHHMMSSZ"
// (now in UTC), adding ".1", ".2"... when that name is taken, so no earlier copy is replaced.
// The file must not be open.
MoveResult MovePrefsFileAside(const std::filesystem::path& path, std::chrono::system_clock::time_point now);

} // namespace stardrift
