// BusHandles: owning handles for sd-bus's reference-counted objects (a connection, a slot, a
// message), so nothing in backends/dbus unrefs by hand. Internal to backends/dbus: the rest of
// the system never sees an sd-bus type.
// Invariant: a connection handle flushes nothing and closes the connection when it goes.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>

namespace stardrift::dbus {

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct MessageUnref {
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};

using BusPtr = std::unique_ptr<sd_bus, BusUnref>;
using SlotPtr = std::unique_ptr<sd_bus_slot, SlotUnref>;
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;

} // namespace stardrift::dbus
