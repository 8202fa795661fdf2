// ScreenSaverWatch: the screen savers on the session bus, org.freedesktop.ScreenSaver (KDE, Xfce,
// most others) and org.gnome.ScreenSaver (GNOME): their ActiveChanged(bool) signals, and GetActive
// at start. Internal to backends/dbus; writes screenSaver on the board, true while either runs.
// Invariant: at most one log line, when neither answers at start; their signals are followed
// anyway, so a screen saver started later is still seen.
#pragma once

#include "backends/dbus/BusLink.h"
#include "backends/dbus/StateBoard.h"
#include "platform/Log.h"

#include <array>
#include <cstddef>

namespace stardrift::dbus {

class ScreenSaverWatch {
public:
    // Subscribes and asks both on session; both must outlive this.
    ScreenSaverWatch(BusLink& session, StateBoard& board, Log& log);
    ScreenSaverWatch(const ScreenSaverWatch&) = delete;
    ScreenSaverWatch& operator=(const ScreenSaverWatch&) = delete;

private:
    void Follow(std::size_t which);
    void SetActive(std::size_t which, bool active);
    void Missing();

    BusLink& bus_;
    StateBoard& board_;
    Log& log_;
    std::array<bool, 2> active_{};
    int missing_ = 0;
};

} // namespace stardrift::dbus
