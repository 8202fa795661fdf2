// Event channels: named broadcasts with no payload or one payload, shared by reference as
// assets for the whole run. A raise is synchronous: it returns after every subscriber ran.
// Delivery order is part of the contract (see the table in Signal.h for re-entrancy):
//   1. listeners, most recently added first;
//   2. then plain callbacks, most recently added first.
#pragma once

#include "platform/Signal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace stardrift {

template <typename... Payload> class EventChannel {
public:
    using Function = typename Signal<Payload...>::Function;

    explicit EventChannel(std::string name = {})
        : name_(std::move(name)), lists_(std::make_shared<Lists>()) {}
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    const std::string& Name() const { return name_; }

    // Delivers payload to the listeners, then to the plain callbacks.
    void Raise(Payload... payload) const {
        const std::shared_ptr<Lists> keep = lists_; // a subscriber may destroy this channel
        keep->listeners.Emit(payload...);
        keep->callbacks.Emit(payload...);
    }

    // A listener: a handler bound where the scene is assembled. Keep the connection.
    [[nodiscard]] Connection AddListener(Function fn) { return lists_->listeners.Connect(std::move(fn)); }
    // A plain callback: code that subscribes for itself. Runs after every listener.
    [[nodiscard]] Connection AddCallback(Function fn) { return lists_->callbacks.Connect(std::move(fn)); }

    std::size_t ListenerCount() const { return lists_->listeners.Count(); }
    std::size_t CallbackCount() const { return lists_->callbacks.Count(); }

private:
    struct Lists {
        Signal<Payload...> listeners;
        Signal<Payload...> callbacks;
    };
    std::string name_;
    std::shared_ptr<Lists> lists_;
};

using VoidChannel = EventChannel<>;
using IntChannel = EventChannel<std::int32_t>;
using FloatChannel = EventChannel<float>;

} // namespace stardrift
