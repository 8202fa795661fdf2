// Opening and vetting the preferences file, and moving an unusable one aside. Entry reads
// and writes live in SqlitePreferenceStore.cpp. Invariant: a reason reported here is one line
// that says what was expected and what was found.
#include "backends/sqlite/PrefsFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace stardrift {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

std::string ErrnoText(int error) {
    return std::strerror(error);
}

OpenOutcome Fail(OpenOutcome::Kind kind, std::string reason) {
    return OpenOutcome{kind, Failure(std::move(reason))};
}

// The directory path sits in: its parent, or the current directory for a bare file name.
fs::path DirectoryOf(const fs::path& path) {
    fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Creates the missing trailing directories of dir, top down. A relative dir is walked up to the
// current directory, so every message names a real path.
Status EnsureDirectory(const fs::path& dir) {
    std::vector<fs::path> missing;
    fs::path existing = dir;
    std::error_code ec;
    fs::file_status status = fs::status(existing, ec);
    while (status.type() == fs::file_type::not_found) {
        const fs::path up = DirectoryOf(existing);
        if (up == existing) {
            break;
        }
        missing.push_back(existing);
        existing = up;
        status = fs::status(existing, ec);
    }
    if (status.type() == fs::file_type::none || status.type() == fs::file_type::not_found) {
        return Failure("cannot read " + existing.string() + ": " + ec.message());
    }
    if (status.type() != fs::file_type::directory) {
        return Failure(existing.string() + " is not a directory");
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::mkdir(level->c_str(), 0700) != 0) {
            const int error = errno;
            if (error != EEXIST || !fs::is_directory(*level, ec)) {
                return Failure("cannot create directory " + level->string() + ": " + ErrnoText(error));
            }
        }
    }
    return {};
}

// Why nothing can be written at path now, as far as the permissions tell (for this process's
// effective user, so root passes wherever the file system is writable); nothing when they allow it.
std::optional<std::string> WriteBlocker(const fs::path& path) {
    const fs::path dir = DirectoryOf(path);
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0) {
        return "cannot write to directory " + dir.string() + ": " + ErrnoText(errno);
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        return "cannot write to " + path.string() + ": " + ErrnoText(errno);
    }
    return std::nullopt;
}

enum class Header { Missing, NotRegular, Empty, Sqlite, Foreign };

// Looks at the first bytes without SQLite, so a foreign file is never touched by it.
Header ReadHeader(const fs::path& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return Header::Missing;
        }
        error = "cannot read " + path.string() + ": " + ErrnoText(errno);
        return Header::Missing;
    }
    if (!S_ISREG(info.st_mode)) {
        return Header::NotRegular;
    }
    if (info.st_size == 0) {
        return Header::Empty;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path.string() + ": " + ErrnoText(errno);
        return Header::Missing;
    }
    std::array<char, kSqliteMagic.size()> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read " + path.string() + ": " + ErrnoText(errno);
            ::close(fd);
            return Header::Missing;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return std::string_view(bytes.data(), got) == kSqliteMagic ? Header::Sqlite : Header::Foreign;
}

// Mirrors SQLite's column affinity rules, so the shape check accepts what behaves the same.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity AffinityOf(std::string type) {
    for (char& c : type) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("INT")) {
        return Affinity::Integer;
    }
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        return Affinity::Text;
    }
    if (has("BLOB") || type.empty()) {
        return Affinity::Blob;
    }
    if (has("REAL") || has("FLOA") || has("DOUB")) {
        return Affinity::Real;
    }
    return Affinity::Numeric;
}

struct Column {
    std::string name, type;
    int pk = 0;
};

std::string Describe(const std::vector<Column>& columns, bool withTypes) {
    std::string out = "(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        out += (i ? ", " : "") + columns[i].name;
        if (withTypes && !columns[i].type.empty()) {
            out += " " + columns[i].type;
        }
        if (withTypes && columns[i].pk != 0) {
            out += " PRIMARY KEY";
        }
    }
    return out + ")";
}

// Runs one statement to the end; the first column of each row goes to rows. SQLite's result
// code of the last step.
int Query(const sqlite::Connection& db, std::string_view sql, std::vector<std::vector<std::string>>* rows,
          std::string& error) {
    const Result<sqlite::Statement> prepared = db.Prepare(sql, false);
    if (!prepared) {
        error = prepared.Error();
        return db.ErrorCode() != SQLITE_OK ? db.ErrorCode() : SQLITE_ERROR;
    }
    const sqlite::Statement& statement = *prepared;
    sqlite::StatementUse use(statement);
    int rc = use.Step();
    for (; rc == SQLITE_ROW; rc = use.Step()) {
        if (rows != nullptr) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
                row.push_back(use.ColumnText(i));
            }
            rows->push_back(std::move(row));
        }
    }
    if (rc != SQLITE_DONE) {
        error = db.ErrorMessage();
    }
    return rc & 0xff;
}

bool IsDamage(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Empty when prefs has the shape this store writes (types by affinity, so a table another
// tool declared with "value BLOB" or "name VARCHAR" still works).
std::string CheckShape(const std::vector<Column>& columns) {
    const auto is = [](const std::string& name, std::string_view expected) {
        return std::equal(name.begin(), name.end(), expected.begin(), expected.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    // Column names compare as SQLite compares them: ASCII case does not matter.
    const bool namesMatch =
        columns.size() == 2 && is(columns[0].name, "name") && is(columns[1].name, "value");
    if (!namesMatch) {
        return "table prefs has columns " + Describe(columns, false) + ", expected (name, value)";
    }
    if (AffinityOf(columns[0].type) != Affinity::Text || columns[0].pk != 1 ||
        AffinityOf(columns[1].type) != Affinity::Blob || columns[1].pk != 0) {
        return "table prefs has columns " + Describe(columns, true) +
               ", expected (name TEXT PRIMARY KEY, value)";
    }
    return {};
}

// One line from a quick_check report, without its "*** in database main ***" heading.
std::string QuickCheckLine(std::string text) {
    constexpr std::string_view kHeading = "*** in database main ***\n";
    if (text.starts_with(kHeading)) {
        text.erase(0, kHeading.size());
    }
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// "YYYYMMDDTHHMMSSZ" for now in UTC.
std::string BrokenStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    const std::size_t size = std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text.data(), size);
}

// What the checks of an open connection found: Opened, or the kind and reason of a failure.
struct Verdict {
    OpenOutcome::Kind kind;
    std::string reason;
};

// quick_check, then the prefs table and its shape. A missing table is created when mayCreate
// (else the verdict is Unavailable: nothing to read); cannotRead is the kind of a failure that
// proves no damage.
Verdict Vet(const sqlite::Connection& db, OpenOutcome::Kind cannotRead, bool mayCreate) {
    using Kind = OpenOutcome::Kind;
    std::string error;
    std::vector<std::vector<std::string>> rows;
    const int checked = Query(db, "PRAGMA quick_check", &rows, error);
    // Its own report names the damage better than the error code that may follow it.
    if (!rows.empty() && !rows[0].empty() && rows[0][0] != "ok") {
        return {Kind::Unusable, "quick_check failed: " + QuickCheckLine(rows[0][0])};
    }
    if (checked != SQLITE_DONE) {
        return {IsDamage(checked) ? Kind::Unusable : cannotRead, error};
    }
    const auto prefsType = [&](std::string& type) {
        rows.clear();
        const int rc =
            Query(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE", &rows, error);
        type = rows.empty() ? "" : rows[0][0];
        return rc;
    };
    std::string type;
    if (const int rc = prefsType(type); rc != SQLITE_DONE) {
        return {IsDamage(rc) ? Kind::Unusable : cannotRead, error};
    }
    if (type.empty() && !mayCreate) {
        return {Kind::Unavailable, "no prefs table"};
    }
    if (type.empty()) {
        // Another process may be creating it at the same moment: IF NOT EXISTS under a write lock.
        const bool created =
            Query(db, "BEGIN IMMEDIATE", nullptr, error) == SQLITE_DONE &&
            Query(db, "CREATE TABLE IF NOT EXISTS prefs(name TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                  nullptr, error) == SQLITE_DONE &&
            Query(db, "COMMIT", nullptr, error) == SQLITE_DONE;
        if (!created) {
            if (!db.InAutocommit()) {
                std::string ignored;
                Query(db, "ROLLBACK", nullptr, ignored);
            }
            return {Kind::Unavailable, error};
        }
        if (const int rc = prefsType(type); rc != SQLITE_DONE) {
            return {cannotRead, error};
        }
    }
    if (type != "table") {
        return {Kind::Unusable, "prefs is a " + type + ", expected a table"};
    }

    rows.clear();
    if (const int rc =
            Query(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", &rows, error);
        rc != SQLITE_DONE) {
        return {IsDamage(rc) ? Kind::Unusable : cannotRead, error};
    }
    std::vector<Column> columns;
    for (const auto& row : rows) {
        columns.push_back(Column{row[0], row[1], std::atoi(row[2].c_str())});
    }
    if (std::string shape = CheckShape(columns); !shape.empty()) {
        return {Kind::Unusable, shape};
    }
    return {Kind::Opened, {}};
}

// Opens a database that cannot be written now for reading only: first as SQLite normally reads
// (locks, -wal and all), then, where that needs files that cannot be created, the main file
// alone. readOnly is why writing is impossible; cannotRead the reason to give if reading fails
// too (empty: the first reading attempt's own).
OpenOutcome OpenForReading(const fs::path& path, const std::string& readOnly, std::string cannotRead) {
    using Kind = OpenOutcome::Kind;
    for (const bool immutable : {false, true}) {
        Result<sqlite::Connection> opened = sqlite::Connection::OpenForReading(path.string(), immutable);
        Verdict verdict =
            opened ? Vet(*opened, Kind::Unreadable, false) : Verdict{Kind::Unreadable, opened.Error()};
        if (verdict.kind == Kind::Opened) {
            opened->SetBusyTimeout(kBusyTimeoutMs);
            return OpenOutcome{Kind::Opened, std::move(opened), readOnly};
        }
        if (verdict.kind == Kind::Unavailable) { // a database without prefs: nothing to read or lose
            return Fail(Kind::Unavailable, readOnly);
        }
        if (cannotRead.empty()) {
            cannotRead = verdict.reason;
        }
    }
    return Fail(Kind::Unreadable, cannotRead);
}

} // namespace

OpenOutcome OpenPrefsFile(const fs::path& path) {
    using Kind = OpenOutcome::Kind;
    if (Status directory = EnsureDirectory(DirectoryOf(path)); !directory) {
        return Fail(Kind::Unavailable, directory.Error());
    }
    std::string error;
    const Header header = ReadHeader(path, error);
    if (!error.empty()) {
        return Fail(Kind::Unreadable, error);
    }
    if (header == Header::NotRegular) {
        return Fail(Kind::Unavailable, path.string() + " is not a regular file");
    }
    if (header == Header::Foreign) {
        return Fail(Kind::Unusable, "file is not a database");
    }
    // Losing an unreadable file's entries silently is worse than a line; an absent or empty
    // file has nothing to lose.
    const Kind cannotRead = header == Header::Sqlite ? Kind::Unreadable : Kind::Unavailable;
    if (header == Header::Sqlite) {
        // Opening for writing would fail before reading a byte (SQLite creates the -shm first).
        if (const std::optional<std::string> blocker = WriteBlocker(path)) {
            return OpenForReading(path, *blocker, {});
        }
    }

    Result<sqlite::Connection> opened = sqlite::Connection::Open(path.string());
    if (!opened) {
        return header == Header::Sqlite ? OpenForReading(path, opened.Error(), opened.Error())
                                        : Fail(cannotRead, opened.Error());
    }
    const sqlite::Connection& db = *opened;
    db.SetBusyTimeout(kBusyTimeoutMs);
    // Until the file proves ours, closing must not fold a -wal into it or delete the -wal.
    db.SetCheckpointOnClose(false);

    const Verdict verdict = Vet(db, cannotRead, true);
    if (verdict.kind == Kind::Unreadable) {
        // A full disk, say: what cannot be written may still be read.
        opened = Failure(verdict.reason); // closed first, so the reading connection is alone
        return OpenForReading(path, verdict.reason, verdict.reason);
    }
    if (verdict.kind != Kind::Opened) {
        return Fail(verdict.kind, verdict.reason);
    }
    if (db.IsReadOnly()) {
        // SQLite fell back to reading a file it may not write; no journal mode can change.
        return OpenOutcome{Kind::Opened, std::move(opened), path.string() + " can only be read"};
    }
    // Only now is the file known to be ours to change. Best effort: a read-only location
    // keeps its journal mode and can still be read.
    Query(db, "PRAGMA journal_mode = WAL", nullptr, error);
    Query(db, "PRAGMA synchronous = FULL", nullptr, error);
    db.SetCheckpointOnClose(true);
    return OpenOutcome{Kind::Opened, std::move(opened)};
}

Result<fs::path> MovePrefsFileAside(const fs::path& path, std::chrono::system_clock::time_point now) {
    const std::string base = path.string() + ".broken-" + BrokenStamp(now);
    std::error_code ec;
    const auto taken = [&ec](const std::string& candidate) {
        if (fs::exists(fs::symlink_status(candidate, ec))) {
            return true;
        }
        for (const std::string_view suffix : kCompanions) {
            if (fs::exists(fs::symlink_status(candidate + std::string(suffix), ec))) {
                return true;
            }
        }
        return false;
    };
    std::string target = base;
    for (int n = 1; taken(target); ++n) {
        target = base + "." + std::to_string(n);
    }

    const auto move = [](const std::string& from, const std::string& to) -> Status {
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            return Failure("cannot rename " + from + " to " + to + ": " + ErrnoText(errno));
        }
        return {};
    };
    if (Status moved = move(path.string(), target); !moved) {
        return Failure(moved.Error());
    }
    // The companions belong to the moved file; left behind, SQLite would apply them to the new one.
    for (const std::string_view suffix : kCompanions) {
        const std::string from = path.string() + std::string(suffix);
        if (!fs::exists(fs::symlink_status(from, ec))) {
            continue;
        }
        if (Status moved = move(from, target + std::string(suffix)); !moved) {
            return Failure(moved.Error());
        }
    }
    return fs::path(target);
}

} // namespace stardrift
