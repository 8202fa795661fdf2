// RAII owners of the SQLite handles: open/close, prepare/finalize, bind/step/reset.
// No schema or preference logic lives here. Invariant: every handle obtained from SQLite is
// released on every path, including failed opens (SQLite hands out a handle even then).
#include "backends/sqlite/SqliteHandle.h"

#include <sqlite3.h>

#include <utility>

namespace stardrift::sqlite {

Statement::~Statement() {
    // Finalizing null does nothing, so a default-constructed or moved-from statement may be
    // destroyed freely.
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this check a self-move would finalize the handle and then store the dead pointer
    // back.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

StatementUse::~StatementUse() {
    // A reset keeps the bound values, so the bindings are cleared separately; otherwise the
    // statement would still point at the caller's text.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool StatementUse::BindText(int index, std::string_view text) {
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

bool StatementUse::BindInt64(int index, std::int64_t value) {
    return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

int StatementUse::Step() {
    return sqlite3_step(stmt_);
}

int StatementUse::ColumnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

std::int64_t StatementUse::ColumnInt64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string StatementUse::ColumnText(int column) const {
    // The text call comes first because it may convert the value; the byte count then measures the
    // converted UTF-8, and embedded zero bytes survive.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::string StatementUse::ColumnBytes(int column) const {
    const void* bytes = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    // SQLite returns null for a zero-length blob as well as for NULL, so both come back as an
    // empty string.
    if (bytes == nullptr) {
        return {};
    }
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

Connection::~Connection() {
    // With statements still unfinalized, close_v2 postpones the real close until the last of them
    // is finalized, where plain sqlite3_close would refuse.
    sqlite3_close_v2(db_);
}

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Result<Connection> Connection::Open(const std::string& path) {
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking of the connection, so two threads must not use it at the
    // same time.
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection connection(db); // closes the handle SQLite hands out even when the open failed
    if (rc != SQLITE_OK) {
        return Failure(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    return connection;
}

Result<Connection> Connection::OpenForReading(const std::string& path, bool immutable) {
    // As a URI, so that immutable can be asked for; the characters a URI reserves are escaped.
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        switch (c) {
        case '%':
            uri += "%25";
            break;
        case '?':
            uri += "%3f";
            break;
        case '#':
            uri += "%23";
            break;
        default:
            uri += c;
        }
    }
    uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        return Failure(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    return connection;
}

Result<Statement> Connection::Prepare(std::string_view sql, bool persistent) const {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed, so sql needs no terminating zero. The tail pointer is null, so text
    // after the first statement is silently ignored.
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    Statement statement(stmt);
    if (rc != SQLITE_OK) {
        return Failure(sqlite3_errmsg(db_));
    }
    return statement;
}

Status Connection::Run(const Statement& statement) const {
    StatementUse use(statement);
    int rc = use.Step();
    while (rc == SQLITE_ROW) {
        rc = use.Step();
    }
    if (rc != SQLITE_DONE) {
        return Failure(sqlite3_errmsg(db_));
    }
    return {};
}

bool Connection::SetBusyTimeout(int milliseconds) const {
    return sqlite3_busy_timeout(db_, milliseconds) == SQLITE_OK;
}

void Connection::SetCheckpointOnClose(bool enabled) const {
    // The SQLite option is a negative one, hence the inversion: enabled passes 0.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

bool Connection::InAutocommit() const {
    // SQLite may roll back by itself after some errors, so this, not the caller's own record,
    // tells whether a ROLLBACK is still due.
    return sqlite3_get_autocommit(db_) != 0;
}

bool Connection::IsReadOnly() const {
    // SQLite answers -1 for an unknown database name, so only 1 counts as read-only.
    return sqlite3_db_readonly(db_, "main") == 1;
}

std::string Connection::ErrorMessage() const {
    return sqlite3_errmsg(db_);
}

int Connection::ErrorCode() const {
    // Extended codes carry the primary code in their low byte: 266 (SQLITE_IOERR_READ) gives 10
    // (SQLITE_IOERR).
    return sqlite3_errcode(db_) & 0xff;
}

} // namespace stardrift::sqlite
