// The SQLite preference store: opening and checking the file, moving an unusable file aside,
// the cached statements for get/upsert/list, transactions, and the in-memory overlay after a
// failed write. Raw handles stay behind the wrappers of SqliteHandle.h. Invariant: every
// statement use is reset before the call returns, so this process holds no lock between calls
// except the write lock of a transaction that has written, from its first write to its end.
#include "backends/sqlite/SqlitePreferenceStore.h"

#include "backends/sqlite/ChangeSignal.h"
#include "backends/sqlite/PrefsFile.h"
#include "backends/sqlite/SqliteHandle.h"
#include "platform/Signal.h"

#include <sqlite3.h>

#include <limits>
#include <map>
#include <set>
#include <utility>
#include <variant>

namespace stardrift {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// A removal, kept where a value would be (the overlay, the open transaction's writes): it hides
// the file's row.
struct Removed {};

using Value = std::variant<std::int32_t, std::string, Removed>;

Value ToValue(std::int32_t number) {
    return number;
}
Value ToValue(std::string_view text) {
    return std::string(text);
}
Value ToValue(Removed removed) {
    return removed;
}

std::string RawText(const Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return {};
}

// What a commit tells its listeners of one write.
StoredEntry Committed(const std::string& name, const Value& value) {
    return {name, RawText(value), std::holds_alternative<Removed>(value)};
}

std::string HexBlob(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "x'";
    for (const unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xf];
    }
    out += '\'';
    return out;
}

// A column as List shows it, whatever another tool stored there.
std::string RawColumn(const sqlite::StatementUse& use, int column) {
    switch (use.ColumnType(column)) {
    case SQLITE_INTEGER:
        return std::to_string(use.ColumnInt64(column));
    case SQLITE_FLOAT:
        return use.ColumnText(column);
    case SQLITE_BLOB:
        return HexBlob(use.ColumnBytes(column));
    case SQLITE_NULL:
        return "NULL";
    default:
        return use.ColumnBytes(column);
    }
}

// A stored text as a log line quotes it: at most 40 bytes, control bytes and quotes escaped,
// so another tool's value can neither flood the log nor break the line.
std::string QuotedText(std::string_view text) {
    constexpr std::size_t kShown = 40;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const unsigned char c : text.substr(0, kShown)) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 0xf];
        } else {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return text.size() > kShown ? out + "..." : out;
}

} // namespace

class SqlitePreferenceStore::Impl {
public:
    Impl(std::filesystem::path path, Log& log, Clock now,
         Notification<std::span<const StoredEntry>>& committed)
        : path_(std::move(path)), signalPath_(ChangeSignalPath(path_)), log_(log), now_(std::move(now)),
          committed_(committed) {
        if (!now_) {
            now_ = [] { return std::chrono::system_clock::now(); };
        }
        OpenOutcome outcome = OpenPrefsFile(path_);
        if (outcome.kind == OpenOutcome::Kind::Unusable) {
            // The failed outcome holds no connection, so the files are closed as they move.
            if (!MoveAside(outcome.db.Error(), now_())) {
                return;
            }
            outcome = OpenPrefsFile(path_);
        }
        switch (outcome.kind) {
        case OpenOutcome::Kind::Opened: {
            RemoveStaleChangeSignals(signalPath_);
            db_ = std::move(*outcome.db);
            readOnly_ = outcome.readOnly;
            if (const Status prepared = PrepareStatements(); !prepared) {
                for (sqlite::Statement* statement :
                     {&get_, &upsert_, &list_, &remove_, &begin_, &commit_, &rollback_, &dataVersion_}) {
                    *statement = sqlite::Statement();
                }
                db_ = sqlite::Connection();
                unavailable_ = prepared.Error();
                readOnly_.reset();
            }
            break;
        }
        case OpenOutcome::Kind::Unreadable:
            // Entries may exist that this run cannot see: say so now, not at the first save.
            LogOnce("cannot read preferences from " + path_.string() + " (" + outcome.db.Error() +
                    "); using defaults and keeping changes only until exit");
            unavailable_ = outcome.db.Error();
            break;
        case OpenOutcome::Kind::Unavailable:
        case OpenOutcome::Kind::Unusable: // only if a fresh file is unusable again: keep out of it
            unavailable_ = outcome.db.Error();
            break;
        }
    }

    ~Impl() {
        if (inTransaction_) {
            RollBack();
        }
        if (db_ && !readOnly_) {
            // Best effort: a checkpoint that another process's reader blocks is left to the next.
            if (Result<sqlite::Statement> checkpoint =
                    db_.Prepare("PRAGMA wal_checkpoint(TRUNCATE)", false)) {
                (void)db_.Run(*checkpoint);
            }
        }
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    std::optional<Value> Get(std::string_view name) {
        if (const auto found = overlay_.find(name); found != overlay_.end()) {
            return std::holds_alternative<Removed>(found->second) ? std::nullopt
                                                                  : std::optional<Value>(found->second);
        }
        if (!db_) {
            return std::nullopt;
        }
        sqlite::StatementUse use(get_);
        if (!use.BindText(1, name)) {
            ReadFailed(db_.ErrorMessage());
            return std::nullopt;
        }
        const int rc = use.Step();
        if (rc == SQLITE_DONE) {
            return std::nullopt;
        }
        if (rc != SQLITE_ROW) {
            ReadFailed(db_.ErrorMessage());
            return std::nullopt;
        }
        switch (use.ColumnType(0)) {
        case SQLITE_INTEGER: {
            const std::int64_t number = use.ColumnInt64(0);
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            return Value(static_cast<std::int32_t>(number));
        }
        case SQLITE_TEXT:
            return Value(use.ColumnBytes(0));
        default:
            return std::nullopt;
        }
    }

    // The integer a TEXT entry holds, or nothing, with one line per entry that holds other text.
    std::optional<std::int32_t> TextAsInt(std::string_view name, const std::string& text) {
        const std::optional<std::int32_t> number = DecimalInt(text);
        if (!number && reportedText_.insert(std::string(name)).second) {
            HostLine(log_, "preferences entry " + std::string(name) + " in " + path_.string() + " holds " +
                               QuotedText(text) +
                               ", expected a whole number from -2147483648 to 2147483647; using the default");
        }
        return number;
    }

    template <typename T> Status Set(std::string_view name, const T& value) {
        if (const auto reported = reportedText_.find(name); reported != reportedText_.end()) {
            reportedText_.erase(reported); // a later foreign text is news again
        }
        if (!written_) {
            overlay_.insert_or_assign(std::string(name), ToValue(value));
            MarkTransactionLost(written_);
            return written_;
        }
        Status upserted =
            Failure(readOnly_.value_or(unavailable_.value_or("the preferences file is not open")));
        if (db_ && !readOnly_) {
            upserted = inTransaction_ ? UpsertInTransaction(name, value) : Upsert(name, value);
        }
        if (upserted) {
            if (inTransaction_) {
                pending_.insert_or_assign(std::string(name), ToValue(value));
            } else {
                const StoredEntry committed[] = {Committed(std::string(name), ToValue(value))};
                AfterCommit(committed);
            }
            return {};
        }
        WriteFailed(upserted);
        overlay_.insert_or_assign(std::string(name), ToValue(value));
        return written_;
    }

    void Begin() {
        inTransaction_ = true;
        begun_ = false;
        transaction_ = Status();
        pending_.clear();
        overlayAtBegin_ = overlay_;
    }

    Status Commit() {
        inTransaction_ = false;
        overlayAtBegin_.clear();
        if (!transaction_) {
            return transaction_; // its writes are already kept in memory, as the failure said
        }
        if (begun_) {
            if (Status committed = db_.Run(commit_); !committed) {
                WriteFailed(committed);
                return committed;
            }
            begun_ = false;
            std::vector<StoredEntry> committed;
            committed.reserve(pending_.size());
            for (const auto& [name, value] : pending_) {
                committed.push_back(Committed(name, value));
            }
            pending_.clear(); // before the listeners, which may begin the next transaction
            AfterCommit(committed);
            return {};
        }
        pending_.clear();
        return {};
    }

    void RollBack() {
        inTransaction_ = false;
        if (begun_) {
            begun_ = false;
            (void)db_.Run(rollback_); // a failed rollback leaves the file as SQLite recovers it: old
        }
        pending_.clear();
        overlay_ = std::move(overlayAtBegin_);
        overlayAtBegin_.clear();
    }

    std::vector<StoredEntry> List() {
        std::map<std::string, std::string> rows;
        if (db_) {
            sqlite::StatementUse use(list_);
            int rc = use.Step();
            for (; rc == SQLITE_ROW; rc = use.Step()) {
                rows.insert_or_assign(use.ColumnBytes(0), RawColumn(use, 1));
            }
            if (rc != SQLITE_DONE) {
                ReadFailed(db_.ErrorMessage());
            }
        }
        for (const auto& [name, value] : overlay_) {
            if (std::holds_alternative<Removed>(value)) {
                rows.erase(name);
            } else {
                rows.insert_or_assign(name, RawText(value));
            }
        }
        std::vector<StoredEntry> entries;
        entries.reserve(rows.size());
        for (auto& [name, raw] : rows) {
            entries.push_back(StoredEntry{name, std::move(raw)});
        }
        return entries;
    }

    const Status& WriteStatus() const { return written_; }
    const std::filesystem::path& Path() const { return path_; }
    Log& GetLog() const { return log_; }
    const Clock& Now() const { return now_; }

    std::optional<std::int64_t> DataVersion() {
        if (!db_) {
            return std::nullopt;
        }
        sqlite::StatementUse use(dataVersion_);
        if (use.Step() != SQLITE_ROW) {
            ReadFailed(db_.ErrorMessage());
            return std::nullopt;
        }
        return use.ColumnInt64(0);
    }

    Connection OnCommitted(CommittedFn fn) { return committed_.Connect(std::move(fn)); }

private:
    // Stops at the first statement that does not prepare, with SQLite's reason.
    Status PrepareStatements() {
        const std::pair<sqlite::Statement*, std::string_view> statements[] = {
            {&get_, "SELECT value FROM prefs WHERE name = ?1"},
            {&upsert_, "INSERT INTO prefs(name, value) VALUES(?1, ?2) "
                       "ON CONFLICT(name) DO UPDATE SET value = excluded.value"},
            {&list_, "SELECT name, value FROM prefs"},
            {&remove_, "DELETE FROM prefs WHERE name = ?1"},
            {&begin_, "BEGIN IMMEDIATE"},
            {&commit_, "COMMIT"},
            {&rollback_, "ROLLBACK"},
            {&dataVersion_, "PRAGMA data_version"},
        };
        for (const auto& [statement, sql] : statements) {
            Result<sqlite::Statement> prepared = db_.Prepare(sql, true);
            if (!prepared) {
                return Failure(prepared.Error());
            }
            *statement = std::move(*prepared);
        }
        db_.SetBusyTimeout(kBusyTimeoutMs);
        return {};
    }

    template <typename T> Status Upsert(std::string_view name, const T& value) {
        if (Status begun = db_.Run(begin_); !begun) {
            return begun;
        }
        if (Status row = UpsertRow(name, value); !row) {
            return row;
        }
        return db_.Run(commit_);
    }

    // The transaction's first write takes the write lock, so a transaction that writes nothing
    // costs nothing and never waits for another process.
    template <typename T> Status UpsertInTransaction(std::string_view name, const T& value) {
        if (!begun_) {
            if (Status begun = db_.Run(begin_); !begun) {
                return begun;
            }
            begun_ = true;
        }
        return UpsertRow(name, value);
    }

    // The row written, or deleted for a Removed.
    template <typename T> Status UpsertRow(std::string_view name, const T& value) {
        sqlite::StatementUse use(std::is_same_v<T, Removed> ? remove_ : upsert_);
        bool bound = use.BindText(1, name);
        if constexpr (std::is_same_v<T, std::int32_t>) {
            bound = bound && use.BindInt64(2, value);
        } else if constexpr (!std::is_same_v<T, Removed>) {
            bound = bound && use.BindText(2, value);
        }
        if (!bound || use.Step() != SQLITE_DONE) {
            return Failure(db_.ErrorMessage());
        }
        return {};
    }

    // The other processes look again when the signal is replaced; this one's listeners learn
    // what it wrote itself.
    void AfterCommit(std::span<const StoredEntry> entries) {
        if (const Status signalled = WriteChangeSignal(signalPath_); !signalled && !signalLogged_) {
            signalLogged_ = true;
            HostLine(log_,
                     "saved preferences, but other stardrift programs will see them only when they start: " +
                         signalled.Error());
        }
        committed_.Emit(entries);
    }

    // From the first failed write or commit on, the run goes on in memory: the open transaction
    // is rolled back on disk and what it wrote so far is kept in the overlay.
    void WriteFailed(const Status& failure) {
        if (db_ && !db_.InAutocommit()) {
            (void)db_.Run(rollback_); // a failed rollback leaves nothing the failure does not say
        }
        if (begun_) {
            begun_ = false;
            for (auto& [name, value] : pending_) {
                overlay_.insert_or_assign(name, std::move(value));
            }
            pending_.clear();
        }
        written_ = failure;
        MarkTransactionLost(failure);
        LogOnce("cannot save preferences to " + path_.string() + " (" + failure.Error() +
                "); changes are kept only until exit");
    }

    void MarkTransactionLost(const Status& failure) {
        if (inTransaction_ && transaction_) {
            transaction_ = failure;
        }
    }

    // True when the file and its companions were moved and a fresh file may be created.
    bool MoveAside(const std::string& reason, std::chrono::system_clock::time_point now) {
        const Result<std::filesystem::path> moved = MovePrefsFileAside(path_, now);
        if (!moved) {
            unavailable_ = reason + "; cannot move it aside: " + moved.Error();
            LogOnce("preferences file " + path_.string() + " is unusable (" + reason +
                    ") and cannot be moved aside (" + moved.Error() +
                    "); using defaults and keeping changes only until exit");
            return false;
        }
        HostLine(log_, "preferences file " + path_.string() + " is unusable (" + reason + "); moved it to " +
                           moved->string() + " and starting empty");
        return true;
    }

    void LogOnce(const std::string& text) {
        if (!failureLogged_) {
            failureLogged_ = true;
            HostLine(log_, text);
        }
    }

    void ReadFailed(const std::string& error) {
        if (!readFailureLogged_) {
            readFailureLogged_ = true;
            HostLine(log_, "cannot read preferences from " + path_.string() + " (" + error + ")");
        }
    }

    std::filesystem::path path_;
    std::filesystem::path signalPath_;
    Log& log_;
    Clock now_;
    sqlite::Connection db_;
    // Declared after db_, so they are finalized before it closes.
    sqlite::Statement get_, upsert_, list_, remove_, begin_, commit_, rollback_, dataVersion_;
    // Why db_ could not be opened, or was opened for reading only; the first write reports it.
    std::optional<std::string> unavailable_;
    std::optional<std::string> readOnly_;
    Status written_; // a failure from the first failed write on
    // Values that could not be written, for the rest of the run; they shadow the file.
    std::map<std::string, Value, std::less<>> overlay_;
    bool failureLogged_ = false;
    bool readFailureLogged_ = false;
    bool signalLogged_ = false;
    Notification<std::span<const StoredEntry>>& committed_; // the store's: it outlives a reopen
    // Entries whose text was reported as no integer, so each is reported once.
    std::set<std::string, std::less<>> reportedText_;

    // The open transaction: whether it has begun on disk, the values it wrote there (kept in the
    // overlay should it fail), how it stands, and the overlay as it found it (for a rollback).
    bool inTransaction_ = false;
    bool begun_ = false;
    std::map<std::string, Value, std::less<>> pending_;
    Status transaction_;
    std::map<std::string, Value, std::less<>> overlayAtBegin_;
};

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path, Log& log, Clock now)
    : impl_(std::make_unique<Impl>(std::move(path), log, std::move(now), committed_)) {}

void SqlitePreferenceStore::Reopen() {
    std::filesystem::path path = impl_->Path();
    Log& log = impl_->GetLog();
    Clock now = impl_->Now();
    impl_.reset(); // rolls back and checkpoints as a closing store does, before the new one opens
    impl_ = std::make_unique<Impl>(std::move(path), log, std::move(now), committed_);
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::optional<std::int32_t> SqlitePreferenceStore::GetInt(std::string_view name) {
    const std::optional<Value> value = impl_->Get(name);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<std::int32_t>(&*value)) {
        return *number;
    }
    return impl_->TextAsInt(name, std::get<std::string>(*value));
}

std::optional<std::string> SqlitePreferenceStore::GetString(std::string_view name) {
    std::optional<Value> value = impl_->Get(name);
    if (auto* text = value ? std::get_if<std::string>(&*value) : nullptr) {
        return std::move(*text);
    }
    return std::nullopt;
}

Status SqlitePreferenceStore::SetInt(std::string_view name, std::int32_t value) {
    return impl_->Set(name, value);
}

Status SqlitePreferenceStore::SetString(std::string_view name, std::string_view value) {
    return impl_->Set(name, value);
}

Status SqlitePreferenceStore::Remove(std::string_view name) {
    return impl_->Set(name, Removed{});
}

std::vector<StoredEntry> SqlitePreferenceStore::List() {
    return impl_->List();
}

Status SqlitePreferenceStore::WriteStatus() const {
    return impl_->WriteStatus();
}

const std::filesystem::path& SqlitePreferenceStore::Path() const {
    return impl_->Path();
}

std::optional<std::int64_t> SqlitePreferenceStore::DataVersion() {
    return impl_->DataVersion();
}

Connection SqlitePreferenceStore::OnCommitted(CommittedFn fn) {
    return impl_->OnCommitted(std::move(fn));
}

void SqlitePreferenceStore::BeginWrites() {
    impl_->Begin();
}

Status SqlitePreferenceStore::CommitWrites() {
    return impl_->Commit();
}

void SqlitePreferenceStore::RollBackWrites() {
    impl_->RollBack();
}

} // namespace stardrift
