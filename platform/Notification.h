// Notification: an ordered list of callbacks delivered in the order they were connected, for
// the UI widgets' change notifications (Signal delivers most recent first). Shares Connection
// with Signal.h, so subscriptions are scoped the same way.
// Invariant: delivery never copies the list and never allocates, and it stays correct when a
// callback connects or disconnects anything while it runs (same table as Signal.h):
//   a callback connected during a delivery is not called in it; one released before it is
//   reached is not called; a callback may release itself; a nested Notify runs at once.
#pragma once

#include "platform/Signal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace stardrift {

template <typename... Args> class Notification {
public:
    using Function = std::function<void(Args...)>;

    Notification() : slots_(std::make_shared<Slots>()) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Subscribes fn after every earlier subscriber. Dropping the connection unsubscribes.
    [[nodiscard]] Connection Connect(Function fn) {
        const std::uint64_t id = ++slots_->nextId;
        slots_->items.push_back(std::make_unique<Slot>(Slot{id, std::move(fn), true}));
        return Connection(slots_, id);
    }

    // Calls every connected callback in connection order.
    void Notify(Args... args) const {
        std::shared_ptr<Slots> keep = slots_; // a callback may destroy this notification
        Slots& s = *keep;
        ++s.depth;
        // Only the callbacks present when the delivery began; compaction waits for depth 0,
        // so indices stay put even if callbacks are added or released meanwhile.
        const std::size_t n = s.items.size();
        for (std::size_t i = 0; i < n; ++i) {
            Slot& slot = *s.items[i];
            if (slot.alive) {
                slot.fn(args...);
            }
        }
        if (--s.depth == 0 && s.deadCount > 0) {
            s.Compact();
        }
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& slot : slots_->items) {
            n += slot->alive ? 1 : 0;
        }
        return n;
    }

    // Unsubscribes everyone; their connections become inert.
    void DisconnectAll() {
        Slots& s = *slots_;
        for (auto& slot : s.items) {
            if (slot->alive) {
                slot->alive = false;
                ++s.deadCount;
            }
        }
        if (s.depth == 0) {
            s.Compact();
        }
    }

private:
    struct Slot {
        std::uint64_t id;
        Function fn;
        bool alive;
    };

    struct Slots final : detail::SlotOwner {
        std::vector<std::unique_ptr<Slot>> items;
        std::uint64_t nextId = 0;
        int depth = 0;
        std::size_t deadCount = 0;

        void Disconnect(std::uint64_t id) override {
            for (auto& slot : items) {
                if (slot->id == id && slot->alive) {
                    slot->alive = false;
                    ++deadCount;
                    break;
                }
            }
            if (depth == 0) {
                Compact();
            }
        }

        void Compact() {
            std::erase_if(items, [](const std::unique_ptr<Slot>& slot) { return !slot->alive; });
            deadCount = 0;
        }
    };

    std::shared_ptr<Slots> slots_;
};

} // namespace stardrift
