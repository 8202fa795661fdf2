// SessionStates: the desktop session's states (platform/SessionState.h) as the system and session
// buses tell them: logind's lock, presence and sleep, UPower's battery, the screen savers and the
// desktop portal's colour scheme. A host waits on one fd in its poll loop and calls Process when
// it turns readable; each change reaches one handler as a whole state. No bus type shows here.
// Invariant: a bus or service that is missing costs one log line saying what is not followed,
// and the rest is followed as usual. Nothing waits longer than the start (a second at most).
#pragma once

#include "platform/Log.h"
#include "platform/SessionState.h"

#include <functional>
#include <memory>

namespace stardrift {

class SessionStates {
public:
    using ChangeHandler = std::function<void(const SessionState&)>;

    // Connects to both buses, subscribes, and asks for the start values, waiting for the answers
    // at most kStartWaitSeconds in all; answers later than that still arrive through Process.
    // onChange hears every change from the default SessionState, the start values included, so
    // it may run before this returns; it runs on this thread, inside the constructor or Process.
    // log must outlive this.
    SessionStates(Log& log, ChangeHandler onChange);
    SessionStates(const SessionStates&) = delete;
    SessionStates& operator=(const SessionStates&) = delete;
    ~SessionStates();

    static constexpr double kStartWaitSeconds = 1.0;

    // The fd to poll for POLLIN (readable: call Process); -1 when neither bus is there, so there
    // is nothing to wait for.
    int Fd() const;
    // Handles everything the buses sent, without waiting. A bus that closes costs one line; what
    // it said is forgotten (back to the defaults), so a lost bus cannot keep the wallpaper paused.
    void Process();

    const SessionState& Current() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace stardrift
