// RAII owners of the SQLite connection and statement handles, for this backend only.
// They own the handles and turn failures into one-line messages; they know nothing about
// preferences or schemas. Invariant: a handle is closed or finalized exactly once, by its
// owner's destructor, and a statement never outlives the connection that prepared it.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace stardrift::sqlite {

// A prepared statement. Owned; finalized on destruction. Must be destroyed before the
// Connection that prepared it.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// One use of a cached statement: binds, steps, and on destruction resets the statement and
// clears its bindings, so no read transaction and no borrowed buffer outlives the use.
class StatementUse {
public:
    explicit StatementUse(const Statement& statement) : stmt_(statement.get()) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    // The text is bound without copying: it must stay alive until this use ends.
    bool BindText(int index, std::string_view text);
    bool BindInt64(int index, std::int64_t value);
    // An SQLite result code: SQLITE_ROW, SQLITE_DONE or an error.
    int Step();

    // Column accessors, valid after Step() returned SQLITE_ROW.
    int ColumnType(int column) const;
    std::int64_t ColumnInt64(int column) const;
    // The column converted to text (SQLite's own conversion), bytes as stored.
    std::string ColumnText(int column) const;
    // The column's bytes as a blob (no conversion of text or blob values).
    std::string ColumnBytes(int column) const;

private:
    sqlite3_stmt* stmt_;
};

// A database connection. Owned; closed on destruction.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens path for reading and writing, creating the file when missing; or SQLite's reason.
    static Result<Connection> Open(const std::string& path);
    // Opens an existing path for reading only; or SQLite's reason. Immutable tells SQLite the
    // file cannot change while open: it then takes no locks and reads the main file alone,
    // never its -wal or -shm (so it works where those cannot be created, and misses what a
    // -wal holds that was not checkpointed).
    static Result<Connection> OpenForReading(const std::string& path, bool immutable);

    explicit operator bool() const { return db_ != nullptr; }

    // A prepared statement for sql (kept for reuse when persistent is true), or SQLite's reason.
    Result<Statement> Prepare(std::string_view sql, bool persistent) const;
    // Runs a statement that returns no rows of interest to its end; or SQLite's reason.
    Status Run(const Statement& statement) const;
    bool SetBusyTimeout(int milliseconds) const;
    // Whether closing the last connection checkpoints the -wal into the file and deletes it.
    void SetCheckpointOnClose(bool enabled) const;
    // True when no transaction is open.
    bool InAutocommit() const;
    // True when the main database can only be read (opened so, or SQLite fell back to it).
    bool IsReadOnly() const;
    // The latest error's message and primary result code.
    std::string ErrorMessage() const;
    int ErrorCode() const;

private:
    explicit Connection(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

} // namespace stardrift::sqlite
