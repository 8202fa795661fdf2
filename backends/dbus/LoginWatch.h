// LoginWatch: logind on the system bus: the system about to sleep (the manager's PrepareForSleep)
// and this login session's lock and presence (its LockedHint and Active properties). Finds the
// session by $XDG_SESSION_ID, else by this process (GetSessionByPID), else as logind's "auto"
// session (the user's graphical one, for a wallpaper started by the user's service manager).
// Internal to backends/dbus; writes locked, active and aboutToSleep on the board.
// Invariant: at most one log line for what cannot be followed.
#pragma once

#include "backends/dbus/BusLink.h"
#include "backends/dbus/StateBoard.h"
#include "platform/Log.h"

#include <string>

namespace stardrift::dbus {

class LoginWatch {
public:
    // Subscribes and starts the session's look-up on system; both must outlive this.
    LoginWatch(BusLink& system, StateBoard& board, Log& log);
    LoginWatch(const LoginWatch&) = delete;
    LoginWatch& operator=(const LoginWatch&) = delete;

private:
    void FindSessionById(const std::string& id);
    void FindSessionByPid();
    void FindAutoSession();
    void FollowSession(const std::string& path);
    void ReadProperty(const char* property);
    void SetProperty(std::string_view property, bool value);
    // Logs "stardrift: <why>: <what> not followed" unless a line was logged already.
    void NotFollowed(const std::string& why, std::string_view what);
    // Handles an error reply that ends the look-up; true when reply was one.
    bool LookupFailed(sd_bus_message* reply, std::string_view asked);

    BusLink& bus_;
    StateBoard& board_;
    Log& log_;
    std::string sessionPath_;
    bool told_ = false;
};

} // namespace stardrift::dbus
