// The preference store on one SQLite file, shared by every stardrift process of a user.
// Owns the file's schema (table prefs(name TEXT PRIMARY KEY NOT NULL, value NOT NULL), WAL
// journal), moving an unusable file aside, reading a file that cannot be written, transactions,
// the in-memory fallback when the file cannot be written, and the signal beside the file that
// tells other processes a commit happened (ChangeSignal.h). It does not choose the default path
// (the caller does) or know what a setting means.
// Invariant: a Set that returns Ok outside a transaction has been committed, and a transaction
// whose Commit returns Ok has been committed whole; nothing already on disk is ever overwritten
// or dropped without a log line.
#pragma once

#include "platform/Connection.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Signal.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace stardrift {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Opens the store at path, creating the missing parent directories (mode 0700; a relative
    // path's from the current directory) and the file. Never fails: a file that is not SQLite,
    // fails quick_check or holds a prefs table of another shape is renamed to
    // "<path>.broken-YYYYMMDDTHHMMSSZ" (with its -wal, -shm and -journal files; the time from
    // now, UTC) with one log line, and the store starts empty; a database that can be read but
    // not written now (a write-protected folder or file, a full disk) is opened for reading, and
    // every write is refused with the reason; a location that cannot be opened leaves the store
    // in memory only (see WriteStatus). log must outlive the store. now defaults to the system
    // clock. One store per thread: the store is not synchronised; other processes may share
    // the file.
    SqlitePreferenceStore(std::filesystem::path path, Log& log, Clock now = {});
    // Rolls back a transaction still open, then folds the -wal into the file
    // (wal_checkpoint(TRUNCATE), best effort), so that a reader that can only see the main
    // file (one in a folder it cannot write) misses nothing.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // An INTEGER that fits in 32 bits, or TEXT that DecimalInt reads, else nothing. Other TEXT
    // writes one log line naming the entry, once per entry while the store is open (until the
    // entry is written again).
    std::optional<std::int32_t> GetInt(std::string_view name) override;
    // A TEXT value, else nothing.
    std::optional<std::string> GetString(std::string_view name) override;

    // One committed transaction per call (BEGIN IMMEDIATE, waiting up to a few seconds for
    // another process's write); inside a Transaction, part of its one (begun at its first write,
    // which holds the file's write lock until the transaction ends). After the first failed write
    // (or commit) every later write of the run is kept in memory only and fails with the same
    // reason, and so are the failed transaction's earlier writes; reads see those values first.
    // Only the first failure writes a log line. Each commit (this Set's own, or the
    // transaction's at its Commit, when it wrote anything) then replaces the signal file beside
    // the database (ChangeSignal.h) and tells OnCommitted's callbacks; a signal that cannot be
    // written is one log line, once, and never fails the write.
    Status SetInt(std::string_view name, std::int32_t value) override;
    Status SetString(std::string_view name, std::string_view value) override;
    // DELETE of the row, as a Set's write in every other way: its own transaction or the open
    // one's, kept in memory when it fails, told to OnCommitted's callbacks (removed set).
    Status Remove(std::string_view name) override;

    // Every row, bytewise by name, with values kept only in memory in place of their rows.
    // Values raw: integers in decimal, text as is, reals in SQLite's text form, blobs x'HEX'.
    std::vector<StoredEntry> List() override;

    Status WriteStatus() const override;

    const std::filesystem::path& Path() const;

    // Closes the file and opens the same path again as the constructor does (making the folder
    // and the file when they are missing): for a folder that was removed under a running store
    // and is back, whose old file no other process can see any more. What was kept in memory
    // only, and whether a failure was said, start anew. Not inside a transaction. OnCommitted's
    // connections stay connected.
    void Reopen();

    // SQLite's PRAGMA data_version on this store's own connection: one cheap query that gives
    // another number whenever another connection (another store object, another process) has
    // committed to the file since the last call, and the same number after this store's own
    // commits. Nothing when no database is open (the store is in memory only) or the query fails.
    std::optional<std::int64_t> DataVersion();

    // Calls fn after each commit of this store with the entries it committed (values raw, as List
    // gives them), on the thread that wrote, after the signal file was replaced. Keep the returned
    // connection: releasing it unsubscribes. Writes kept in memory only never reach fn.
    using CommittedFn = std::function<void(std::span<const StoredEntry>)>;
    [[nodiscard]] Connection OnCommitted(CommittedFn fn);

protected:
    void BeginWrites() override;
    Status CommitWrites() override;
    void RollBackWrites() override;

private:
    class Impl;
    Notification<std::span<const StoredEntry>> committed_; // before impl_, which reaches it
    std::unique_ptr<Impl> impl_;
};

} // namespace stardrift
