// Shared variables: named observable values (integer, boolean, float, colour, or any value type
// with ==) held as assets and shared by reference for the whole run.
// A write, in this order:
//   1. replaces the value;
//   2. runs the every-write notification, also when the value did not change: listeners most
//      recently added first, then plain callbacks most recently added first;
//   3. only when the new value differs from the old one, runs the value-changed notification
//      with the new value, in the same order.
// A write from inside a notification is delivered at once, nested (see Signal.h).
#pragma once

#include "platform/Color.h"
#include "platform/Signal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace stardrift {

template <typename T> class SharedVariable {
public:
    using Function = std::function<void(const T&)>;

    explicit SharedVariable(std::string name = {}, T initial = T{})
        : name_(std::move(name)), value_(std::move(initial)), lists_(std::make_shared<Lists>()) {}
    SharedVariable(const SharedVariable&) = delete;
    SharedVariable& operator=(const SharedVariable&) = delete;

    const std::string& Name() const { return name_; }
    const T& Value() const { return value_; }

    void SetValue(T value) {
        const bool changed = !(value_ == value);
        value_ = std::move(value);
        // Each notification gets the value this write made, even if a listener writes again.
        const T written = value_;
        const std::shared_ptr<Lists> keep = lists_; // a subscriber may destroy this variable
        keep->writeListeners.Emit(written);
        keep->writeCallbacks.Emit(written);
        if (changed) {
            keep->changedListeners.Emit(written);
            keep->changedCallbacks.Emit(written);
        }
    }

    // Every-write subscribers. Keep the connection.
    [[nodiscard]] Connection AddListener(Function fn) {
        return lists_->writeListeners.Connect(std::move(fn));
    }
    [[nodiscard]] Connection AddCallback(Function fn) {
        return lists_->writeCallbacks.Connect(std::move(fn));
    }
    // Value-changed subscribers: called with the new value, only on a change.
    [[nodiscard]] Connection AddChangedListener(Function fn) {
        return lists_->changedListeners.Connect(std::move(fn));
    }
    [[nodiscard]] Connection AddChangedCallback(Function fn) {
        return lists_->changedCallbacks.Connect(std::move(fn));
    }

private:
    struct Lists {
        Signal<const T&> writeListeners;
        Signal<const T&> writeCallbacks;
        Signal<const T&> changedListeners;
        Signal<const T&> changedCallbacks;
    };
    std::string name_;
    T value_;
    std::shared_ptr<Lists> lists_;
};

using IntVariable = SharedVariable<std::int32_t>;
using BoolVariable = SharedVariable<bool>;
using FloatVariable = SharedVariable<float>;
using ColorVariable = SharedVariable<Color>;

} // namespace stardrift
