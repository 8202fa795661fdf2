// LiveSettings: a running stardrift follows the settings another process saves (a settings
// window, `stardrift settings set`, a second window) within a frame. The writer's store replaces a
// signal file beside the database after each commit; this watches for it, asks the store whether
// another connection committed (PRAGMA data_version), and applies only the settings whose stored
// entries changed: through the settings store's own Load of the row, the shared variable's
// notifying setter and the scene's handler for the row (SceneAppliers.h); the overlay's widgets
// then show the stored values. Nothing else restarts: no Init, no reload of the other rows.
// Invariant: an entry this process saved itself is never applied back to it (the store reports
// its own commits, which update the copy of what was last seen).
#pragma once

#include "platform/Connection.h"
#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stardrift {

class App;
class ChangeWatcher;
class SqlitePreferenceStore;
struct StoredEntry;

class LiveSettings {
public:
    // Follows prefs, which must be the store app saves through, for app. Both must outlive the
    // result. What is stored now counts as seen. A one-line failure when prefs is in memory only
    // (nothing another process saves can reach it) or its folder cannot be watched; the host then
    // runs without, saying so once.
    static Result<std::unique_ptr<LiveSettings>> Create(App& app, SqlitePreferenceStore& prefs);
    ~LiveSettings();
    LiveSettings(const LiveSettings&) = delete;
    LiveSettings& operator=(const LiveSettings&) = delete;

    // The watch's descriptor for the host's poll(): readable when something arrived in the
    // database's folder. Owned; valid while this lives.
    int Fd() const;
    // On the app's thread, when Fd() is readable (or at any time: it never blocks): reads what
    // arrived, and when it was the store's signal, applies the changes (Check). When the store's
    // folder was removed, one line says so; once it is back, the store is reopened on the new
    // file (SqlitePreferenceStore::Reopen), one line says so, and what differs there is applied.
    void OnReadable();
    // On the app's thread: when another connection committed since the last look, applies every
    // row whose stored entry changed and whose loaded value differs from its variable, in the
    // table's order, and writes one host line naming them. Nothing otherwise.
    void Check();

private:
    LiveSettings(App& app, SqlitePreferenceStore& prefs, std::unique_ptr<ChangeWatcher> watcher);
    void Remember(std::span<const StoredEntry> committed);
    // Check's body without the version test: every row whose entry differs from the one seen.
    void Apply();

    App& app_;
    SqlitePreferenceStore& prefs_;
    std::unique_ptr<ChangeWatcher> watcher_;
    std::int64_t version_ = 0;
    // The watcher's counts of the folder's removals and returns, as last acted on.
    std::uint64_t losses_ = 0;
    std::uint64_t returns_ = 0;
    // Per row of the settings table: its entry's name, and its raw value when last seen (none:
    // absent).
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> seen_;
    Connection ownCommits_;
};

} // namespace stardrift
