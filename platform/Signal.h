// Signal: an ordered list of callbacks and the scoped connections (Connection.h) that keep them
// subscribed. The building block of shared variables and event channels. It does not know about
// names or values; it only delivers. Invariant: delivery never copies the list and never allocates, and
// it stays correct when a callback connects or disconnects anything while it runs.
#pragma once

#include "platform/Connection.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace stardrift {

// In which order a signal calls its callbacks.
enum class DeliveryOrder {
    MostRecentFirst, // channels and shared variables
    OldestFirst,     // widget notifications and the host's reports
};

// Delivers Args to its callbacks in Order.
//
// | during a delivery ...              | effect                                                  |
// |------------------------------------|---------------------------------------------------------|
// | a callback connects another        | the new one is not called in this delivery              |
// | a callback releases one not reached| that one is not called                                  |
// | a callback releases itself         | it finishes; its storage is freed after the delivery    |
// | a callback emits the same signal   | delivered at once, nested, before the outer one goes on |
// | the signal object is destroyed     | the delivery in progress finishes safely                |
template <DeliveryOrder Order, typename... Args> class BasicSignal {
public:
    using Function = std::function<void(Args...)>;

    BasicSignal() : slots_(std::make_shared<Slots>()) {}
    BasicSignal(const BasicSignal&) = delete;
    BasicSignal& operator=(const BasicSignal&) = delete;

    // Subscribes fn. Keep the returned connection: dropping it unsubscribes at once.
    [[nodiscard]] Connection Connect(Function fn) {
        const std::uint64_t id = ++slots_->nextId;
        slots_->items.push_back(std::make_unique<Slot>(Slot{id, std::move(fn), true}));
        return Connection(slots_, id);
    }

    // Calls every callback connected when the delivery began, in Order. Compaction waits until
    // no delivery runs, so indices stay put while callbacks connect or release.
    void Emit(Args... args) const {
        std::shared_ptr<Slots> keep = slots_; // a callback may destroy this signal
        Slots& s = *keep;
        ++s.depth;
        const std::size_t n = s.items.size();
        for (std::size_t k = 0; k < n; ++k) {
            Slot& slot = *s.items[Order == DeliveryOrder::MostRecentFirst ? n - 1 - k : k];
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

    // Slots live behind unique_ptr so a growing list never moves a callback that is running.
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

        bool Holds(std::uint64_t id) const override {
            for (const auto& slot : items) {
                if (slot->id == id) {
                    return slot->alive;
                }
            }
            return false;
        }

        void Compact() {
            std::erase_if(items, [](const std::unique_ptr<Slot>& slot) { return !slot->alive; });
            deadCount = 0;
        }
    };

    std::shared_ptr<Slots> slots_;
};

template <typename... Args> using Signal = BasicSignal<DeliveryOrder::MostRecentFirst, Args...>;
// Delivers in the order the callbacks were connected.
template <typename... Args> using Notification = BasicSignal<DeliveryOrder::OldestFirst, Args...>;

} // namespace stardrift
