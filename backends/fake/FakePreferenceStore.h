// FakePreferenceStore: an in-memory preference store for tests. entries is what the store has
// committed (what a restart would see); entries may also hold a value of a third kind (as another
// tool could write), which every Get treats as absent. Writes can be made to fail, as an unwritable
// location or a full disk does: they are then kept in unsaved, for this run only, and return a
// failure. Transactions stage their writes and commit them into entries together, or not at all.
#pragma once

#include "platform/PreferenceStore.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace stardrift {

class FakePreferenceStore final : public PreferenceStore {
public:
    // A value of neither kind the system writes (a real number, say).
    struct Foreign {
        std::string text;
        friend bool operator==(const Foreign&, const Foreign&) = default;
    };
    // What Remove leaves in staged_ or unsaved: the entry is gone, whatever entries still holds.
    struct Removed {
        friend bool operator==(const Removed&, const Removed&) = default;
    };
    using Value = std::variant<std::int32_t, std::string, Foreign, Removed>;
    using Entries = std::map<std::string, Value, std::less<>>;

    std::optional<std::int32_t> GetInt(std::string_view name) override {
        const Value* value = Find(name);
        if (const auto* number = value ? std::get_if<std::int32_t>(value) : nullptr) {
            return *number;
        }
        if (const auto* text = value ? std::get_if<std::string>(value) : nullptr) {
            return DecimalInt(*text);
        }
        return std::nullopt;
    }

    std::optional<std::string> GetString(std::string_view name) override {
        const Value* value = Find(name);
        if (const auto* text = value ? std::get_if<std::string>(value) : nullptr) {
            return *text;
        }
        return std::nullopt;
    }

    Status SetInt(std::string_view name, std::int32_t value) override { return Write(name, value); }

    Status SetString(std::string_view name, std::string_view value) override {
        return Write(name, std::string(value));
    }

    Status Remove(std::string_view name) override { return Write(name, Removed{}); }

    std::vector<StoredEntry> List() override {
        Entries shown = entries;
        for (const Entries* newer : {&staged_, &unsaved}) {
            for (const auto& [name, value] : *newer) {
                shown.insert_or_assign(name, value);
            }
        }
        std::vector<StoredEntry> out;
        for (const auto& [name, value] : shown) {
            if (std::holds_alternative<Removed>(value)) {
                continue;
            }
            if (auto* i = std::get_if<std::int32_t>(&value)) {
                out.push_back({name, std::to_string(*i)});
            } else if (auto* s = std::get_if<std::string>(&value)) {
                out.push_back({name, *s});
            } else {
                out.push_back({name, std::get<Foreign>(value).text});
            }
        }
        return out;
    }

    Status WriteStatus() const override { return written; }

    Entries entries;
    Entries unsaved; // values whose write failed, kept for this run; they shadow entries
    bool failWrites = false;
    // When set, every write after this many (counted in writes) fails, as a disk that fills up.
    std::optional<int> failAfterWrites;
    Status written; // what WriteStatus says: a failure once a write has failed
    int writes = 0;
    int commits = 0; // outermost transactions committed

protected:
    void BeginWrites() override {
        inTransaction_ = true;
        staged_.clear();
        unsavedAtBegin_ = unsaved;
        lost_.reset();
    }

    Status CommitWrites() override {
        inTransaction_ = false;
        if (lost_) {
            return *lost_;
        }
        for (auto& [name, value] : staged_) {
            Commit(name, std::move(value));
        }
        staged_.clear();
        ++commits;
        return {};
    }

    void RollBackWrites() override {
        inTransaction_ = false;
        staged_.clear();
        unsaved = unsavedAtBegin_;
    }

private:
    const Value* Find(std::string_view name) const {
        for (const Entries* source : {&unsaved, &staged_, &entries}) {
            if (const auto it = source->find(name); it != source->end()) {
                return std::holds_alternative<Removed>(it->second) ? nullptr : &it->second;
            }
        }
        return nullptr;
    }

    // Into entries, where a removal leaves no trace.
    void Commit(const std::string& name, Value value) {
        if (std::holds_alternative<Removed>(value)) {
            entries.erase(name);
        } else {
            entries.insert_or_assign(name, std::move(value));
        }
    }

    Status Write(std::string_view name, Value value) {
        ++writes;
        Status durable = failWrites || (failAfterWrites && writes > *failAfterWrites)
                             ? Status(Failure("writes fail in this test"))
                             : Status();
        if (inTransaction_ && lost_) {
            durable = *lost_; // the transaction already failed: nothing of it reaches entries
        }
        if (!durable) {
            if (inTransaction_ && !lost_) {
                lost_ = durable;
                for (auto& [stagedName, stagedValue] : staged_) {
                    unsaved.insert_or_assign(stagedName, std::move(stagedValue));
                }
                staged_.clear();
            }
            unsaved.insert_or_assign(std::string(name), std::move(value));
            written = durable;
            return durable;
        }
        unsaved.erase(std::string(name));
        if (inTransaction_) {
            staged_.insert_or_assign(std::string(name), std::move(value));
        } else {
            Commit(std::string(name), std::move(value));
        }
        return durable;
    }

    bool inTransaction_ = false;
    Entries staged_;             // the open transaction's writes, not yet committed
    Entries unsavedAtBegin_;     // unsaved as the transaction found it, for a rollback
    std::optional<Status> lost_; // why the open transaction can no longer commit
};

} // namespace stardrift
