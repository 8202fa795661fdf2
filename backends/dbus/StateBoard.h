// StateBoard: the session's states as the bus watchers learn them, and the one handler told of
// each change. Internal to backends/dbus: the watchers write single flags, SessionStates owns it.
// Invariant: the handler hears only of changes, with the whole state after the change.
#pragma once

#include "platform/SessionState.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace stardrift::dbus {

class StateBoard {
public:
    using Handler = std::function<void(const SessionState&)>;
    using Flag = bool SessionState::*;

    explicit StateBoard(Handler onChange) : onChange_(std::move(onChange)) {}

    const SessionState& Current() const { return state_; }

    // Sets one flag; the handler hears of it when the value changed.
    void Set(Flag flag, bool value) {
        if (state_.*flag == value) {
            return;
        }
        state_.*flag = value;
        Tell();
    }

    // Puts flags back to what a host assumes before anyone said anything (SessionState's own
    // defaults), telling the handler once: for a bus that is gone, so nothing it said lingers.
    void Forget(std::initializer_list<Flag> flags) {
        const SessionState before = state_;
        const SessionState defaults;
        for (Flag f : flags) {
            state_.*f = defaults.*f;
        }
        if (!(state_ == before)) {
            Tell();
        }
    }

private:
    void Tell() {
        if (onChange_) {
            onChange_(state_);
        }
    }

    SessionState state_;
    Handler onChange_;
};

} // namespace stardrift::dbus
