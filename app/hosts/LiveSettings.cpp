// LiveSettings: see LiveSettings.h.
#include "app/hosts/LiveSettings.h"

#include "app/App.h"
#include "app/SceneAppliers.h"
#include "backends/os/ChangeWatcher.h"
#include "backends/sqlite/ChangeSignal.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <variant>

namespace stardrift {

namespace {

// A binary search, so entries must be sorted by name in std::string order. An absent entry gives
// nullopt, which stays distinct from an entry whose raw value is empty.
std::optional<std::string> RawOf(const std::vector<StoredEntry>& entries, const std::string& name) {
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), name,
                         [](const StoredEntry& e, const std::string& n) { return e.name < n; });
    if (found == entries.end() || found->name != name) {
        return std::nullopt;
    }
    return found->rawValue;
}

} // namespace

Result<std::unique_ptr<LiveSettings>> LiveSettings::Create(App& app, SqlitePreferenceStore& prefs) {
    // A store without a data version is taken as one kept in memory, so this test comes before a
    // watcher is made.
    if (!prefs.DataVersion()) {
        return Failure("the preferences in " + prefs.Path().string() +
                       " are kept in memory only, so settings saved by other stardrift programs cannot reach "
                       "this one");
    }
    Result<std::unique_ptr<ChangeWatcher>> watcher = ChangeWatcher::Create(ChangeSignalPath(prefs.Path()));
    if (!watcher) {
        return Failure(watcher.Error());
    }
    return std::unique_ptr<LiveSettings>(new LiveSettings(app, prefs, std::move(*watcher)));
}

LiveSettings::LiveSettings(App& app, SqlitePreferenceStore& prefs, std::unique_ptr<ChangeWatcher> watcher)
    : app_(app), prefs_(prefs), watcher_(std::move(watcher)) {
    // The version is read before the entries. A commit landing between the two reads then leaves
    // version_ behind, and the next Check looks again; in the opposite order that commit would
    // count as seen without being applied.
    version_ = prefs_.DataVersion().value_or(0);
    const std::vector<StoredEntry> entries = prefs_.List();
    // Index i in names_ and seen_ is row i of SettingsTable(); Apply relies on this to get from an
    // entry back to its descriptor.
    for (const SettingDescriptor& s : SettingsTable()) {
        names_.push_back(app_.Record().*s.key + std::string(EntrySuffix(s.kind)));
        seen_.push_back(RawOf(entries, names_.back()));
    }
    ownCommits_ = prefs_.OnCommitted([this](std::span<const StoredEntry> committed) { Remember(committed); });
}

// Defined here, where ChangeWatcher is a complete type, as the unique_ptr member needs for
// deleting it.
LiveSettings::~LiveSettings() = default;

int LiveSettings::Fd() const {
    return watcher_->Fd();
}

void LiveSettings::OnReadable() {
    const bool arrived = watcher_->Drain();
    Log& log = app_.Ctx().GetLog();
    const std::string folder = ChangeSignalPath(prefs_.Path()).parent_path().string();
    // The counts are compared for inequality, so several removals between two calls give one line.
    // A removal and a return can both be handled in the same call, in that order.
    if (watcher_->Losses() != losses_) {
        losses_ = watcher_->Losses();
        HostLine(log, "the preferences folder " + folder +
                          " was removed; settings saved elsewhere show here again once it is back");
    }
    if (watcher_->Returns() != returns_) {
        returns_ = watcher_->Returns();
        // The file this store had open went with the folder: other processes save to a new one.
        prefs_.Reopen();
        HostLine(log, "the preferences folder " + folder + " is back; following the settings saved there");
        // A version from the old file says nothing about the new one, so it is replaced and Apply
        // runs without comparing versions. Apply covers what Check would do, hence the return.
        version_ = prefs_.DataVersion().value_or(0);
        Apply();
        return;
    }
    if (arrived && watcher_->FolderPresent()) {
        Check();
    }
}

void LiveSettings::Remember(std::span<const StoredEntry> committed) {
    for (const StoredEntry& entry : committed) {
        const auto row = std::find(names_.begin(), names_.end(), entry.name);
        if (row != names_.end()) {
            // A removed entry is kept as nullopt, the same value RawOf gives for an absent one, so
            // Apply finds no difference when another program's commit makes it list the entries.
            seen_[static_cast<std::size_t>(row - names_.begin())] =
                entry.removed ? std::nullopt : std::optional<std::string>(entry.rawValue);
        }
    }
}

void LiveSettings::Check() {
    const std::optional<std::int64_t> version = prefs_.DataVersion();
    if (!version || *version == version_) {
        return; // only this process committed: it has what it saved
    }
    // Stored before Apply lists the entries, so a commit that arrives meanwhile still shows as a
    // newer version at the next Check.
    version_ = *version;
    Apply();
}

void LiveSettings::Apply() {
    const std::vector<StoredEntry> entries = prefs_.List();
    const SceneTargets targets{app_.Controller(), app_.Parallax()};
    const AplicationSettings& record = app_.Record();
    std::string applied;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::optional<std::string> raw = RawOf(entries, names_[i]);
        if (raw == seen_[i]) {
            continue;
        }
        // Updated before the value test below, so an entry that changed without altering the
        // loaded value is not loaded again on every later pass.
        seen_[i] = std::move(raw);
        const SettingDescriptor& s = SettingsTable()[i];
        const std::optional<SettingValue> current = app_.Store().Current(s);
        const SettingValue loaded = app_.Store().Load(s);
        if (!current || *current == loaded) {
            continue; // the scene shows it already (this process loaded or saved the same)
        }
        app_.Store().WriteVariable(s, loaded);
        ApplyToScene(targets, s, loaded);
        applied += (applied.empty() ? "" : ", ") + record.*s.key;
    }
    // The overlay is refreshed once after all the rows, and only if at least one value was really
    // applied.
    if (!applied.empty()) {
        app_.GetOverlay().ShowStoredValues();
        HostLine(app_.Ctx().GetLog(), "settings saved by another stardrift program: " + applied);
    }
}

} // namespace stardrift
