// PowerWatch: UPower on the system bus: whether the machine runs on battery (its OnBattery
// property, read at start and followed through PropertiesChanged). Internal to backends/dbus;
// writes onBattery on the board.
// Invariant: at most one log line, when UPower cannot be asked.
#pragma once

#include "backends/dbus/BusLink.h"
#include "backends/dbus/StateBoard.h"
#include "platform/Log.h"

#include <string>

namespace stardrift::dbus {

class PowerWatch {
public:
    // Subscribes and reads the start value on system; both must outlive this.
    PowerWatch(BusLink& system, StateBoard& board, Log& log);
    PowerWatch(const PowerWatch&) = delete;
    PowerWatch& operator=(const PowerWatch&) = delete;

private:
    void ReadOnBattery();
    void NotFollowed(const std::string& why);

    BusLink& bus_;
    StateBoard& board_;
    Log& log_;
    bool told_ = false;
};

} // namespace stardrift::dbus
