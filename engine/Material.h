// Material: named colour properties a renderer reads (the background's "_Color2", ...).
// A material knows which properties it has; setting one it does not have changes nothing, says
// so through the return value and is reported once per name. The revision lets a renderer redraw
// only after a change.
#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stardrift {

class Material {
public:
    Material(std::string name, std::initializer_list<std::string_view> colorProperties)
        : name_(std::move(name)) {
        for (std::string_view p : colorProperties) {
            colors_.push_back({std::string(p), Color{}});
        }
    }

    const std::string& Name() const { return name_; }
    bool HasColor(std::string_view property) const { return Find(property) != nullptr; }

    // Called the first time each unknown property name is set (a typo in a scene, say).
    std::function<void(std::string_view property)> onUnknownProperty;

    // False (and nothing changes) when the material has no such property.
    bool SetColor(std::string_view property, const Color& value) {
        auto* entry = Find(property);
        if (!entry) {
            ReportUnknown(property);
            return false;
        }
        if (!(entry->second == value)) {
            entry->second = value;
            ++revision_;
        }
        return true;
    }

    std::optional<Color> GetColor(std::string_view property) const {
        const auto* entry = Find(property);
        return entry ? std::optional<Color>(entry->second) : std::nullopt;
    }

    // Grows by one on every change of a colour.
    std::uint64_t Revision() const { return revision_; }

private:
    using Entry = std::pair<std::string, Color>;
    void ReportUnknown(std::string_view property) {
        for (const std::string& known : reported_) {
            if (known == property) {
                return;
            }
        }
        reported_.emplace_back(property);
        if (onUnknownProperty) {
            onUnknownProperty(property);
        }
    }
    Entry* Find(std::string_view property) {
        for (auto& e : colors_) {
            if (e.first == property) {
                return &e;
            }
        }
        return nullptr;
    }
    const Entry* Find(std::string_view property) const { return const_cast<Material*>(this)->Find(property); }

    std::string name_;
    std::vector<Entry> colors_;
    std::vector<std::string> reported_;
    std::uint64_t revision_ = 0;
};

} // namespace stardrift
