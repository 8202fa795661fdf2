// AppearanceWatch: the desktop portal's colour scheme on the session bus (the setting
// org.freedesktop.appearance color-scheme of org.freedesktop.portal.Settings): read at start with
// ReadOne, or with Read on a portal older than ReadOne, then followed through SettingChanged.
// 1 means the user prefers dark; 0 (no preference) and 2 (prefer light) do not.
// Internal to backends/dbus; writes dark on the board.
// Invariant: at most one log line, when the portal cannot say.
#pragma once

#include "backends/dbus/BusLink.h"
#include "backends/dbus/StateBoard.h"
#include "platform/Log.h"

#include <string>

namespace stardrift::dbus {

class AppearanceWatch {
public:
    // Subscribes and reads the start value on session; both must outlive this.
    AppearanceWatch(BusLink& session, StateBoard& board, Log& log);
    AppearanceWatch(const AppearanceWatch&) = delete;
    AppearanceWatch& operator=(const AppearanceWatch&) = delete;

private:
    // method is "ReadOne" or "Read"; Read answers with the value in one variant more.
    void ReadScheme(const char* method);
    void SetScheme(sd_bus_message* m);
    void NotFollowed(const std::string& line);

    BusLink& bus_;
    StateBoard& board_;
    Log& log_;
    bool told_ = false;
};

} // namespace stardrift::dbus
