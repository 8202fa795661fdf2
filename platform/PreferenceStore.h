// The preference store: the persistent key-value store every saved setting goes through.
// Entries hold an integer or a string under a name. This header is the whole contract; the
// SQLite backend (platform/sqlite) and the in-memory fake (platform/fake) implement it.
// Invariant: a Set that returns Ok has been committed durably.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

// One stored entry as the store holds it, for listing: the value's raw text (an integer in
// decimal, a string as it is).
struct StoredEntry {
    std::string name;
    std::string rawValue;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // The integer under name, or nothing when there is no entry or it holds no integer
    // (an entry of another type counts as absent for a load).
    virtual std::optional<std::int32_t> GetInt(std::string_view name) = 0;
    // The string under name, or nothing when there is no entry or it holds no string.
    virtual std::optional<std::string> GetString(std::string_view name) = 0;

    // Replace the entry. Ok when the write was committed durably; a failure saying why when it
    // is kept only in memory for this run.
    virtual Status SetInt(std::string_view name, std::int32_t value) = 0;
    virtual Status SetString(std::string_view name, std::string_view value) = 0;

    // Every entry, sorted by name, values raw as stored.
    virtual std::vector<StoredEntry> List() = 0;

    // Ok while every write so far has been committed durably, else the reason of the first that
    // was not. For callers that never see a Set's own result: the settings store's Save…
    // operations return nothing, so a command asks here after saving.
    virtual Status WriteStatus() const = 0;
};

} // namespace stardrift
