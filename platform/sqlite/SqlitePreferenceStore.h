// The preference store on one SQLite file, shared by every stardrift process of a user.
// Owns the file's schema (table prefs(name TEXT PRIMARY KEY NOT NULL, value NOT NULL), WAL
// journal), moving an unusable file aside, and the in-memory fallback when the file cannot be
// written. It does not choose the default path (the caller does) or know what a setting means.
// Invariant: a Set that returns Ok has been committed; nothing already on disk is ever
// overwritten or dropped without a log line.
#pragma once

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace stardrift {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Opens the store at path, creating the missing parent directories (mode 0700) and the
    // file. Never fails: a file that is not SQLite, fails quick_check or holds a prefs table
    // of another shape is renamed to "<path>.broken-YYYYMMDDTHHMMSSZ" (with its -wal, -shm
    // and -journal files; the time from now, UTC) with one log line, and the store starts
    // empty; a location that cannot be opened leaves the store in memory only (see
    // WriteStatus). log must outlive the store. now defaults to the system clock.
    // One store per thread: the store is not synchronised; other processes may share the file.
    SqlitePreferenceStore(std::filesystem::path path, Log& log, Clock now = {});
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // An INTEGER that fits in 32 bits, else nothing.
    std::optional<std::int32_t> GetInt(std::string_view name) override;
    // A TEXT value, else nothing.
    std::optional<std::string> GetString(std::string_view name) override;

    // One committed transaction per call (BEGIN IMMEDIATE, waiting up to a few seconds for
    // another process's write). After the first failed write every later write of the run is
    // kept in memory only and fails with the same reason; reads see those values first. Only the
    // first failure writes a log line.
    Status SetInt(std::string_view name, std::int32_t value) override;
    Status SetString(std::string_view name, std::string_view value) override;

    // Every row, bytewise by name, with values kept only in memory in place of their rows.
    // Values raw: integers in decimal, text as is, reals in SQLite's text form, blobs x'HEX'.
    std::vector<StoredEntry> List() override;

    Status WriteStatus() const override;

    const std::filesystem::path& Path() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace stardrift
