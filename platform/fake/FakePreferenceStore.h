// FakePreferenceStore: an in-memory preference store for tests. Entries may also hold a value
// of a third kind (as another tool could write), which every Get treats as absent. Writes can be
// made to fail, as an unwritable location does: they are then kept in memory and return a failure.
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
    using Value = std::variant<std::int32_t, std::string, Foreign>;

    std::optional<std::int32_t> GetInt(std::string_view name) override {
        auto it = entries.find(std::string(name));
        if (it == entries.end() || !std::holds_alternative<std::int32_t>(it->second)) {
            return std::nullopt;
        }
        return std::get<std::int32_t>(it->second);
    }

    std::optional<std::string> GetString(std::string_view name) override {
        auto it = entries.find(std::string(name));
        if (it == entries.end() || !std::holds_alternative<std::string>(it->second)) {
            return std::nullopt;
        }
        return std::get<std::string>(it->second);
    }

    Status SetInt(std::string_view name, std::int32_t value) override {
        ++writes;
        entries[std::string(name)] = value;
        return Durable();
    }

    Status SetString(std::string_view name, std::string_view value) override {
        ++writes;
        entries[std::string(name)] = std::string(value);
        return Durable();
    }

    std::vector<StoredEntry> List() override {
        std::vector<StoredEntry> out;
        for (const auto& [name, value] : entries) {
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

    std::map<std::string, Value, std::less<>> entries;
    bool failWrites = false;
    Status written; // what WriteStatus says: a failure once a write has failed
    int writes = 0;

private:
    Status Durable() {
        if (!failWrites) {
            return {};
        }
        Failure failure("writes fail in this test");
        written = failure;
        return failure;
    }
};

} // namespace stardrift
