// PowerWatch: see PowerWatch.h.
#include "backends/dbus/PowerWatch.h"

#include "backends/dbus/BusValues.h"

namespace stardrift::dbus {
namespace {

// Keeps one board value in step with a UPower property. The constructor subscribes to changes and
// then asks for the current value; a signal that carries the value sets it directly, while one
// that only invalidates it leads to another ReadOnBattery. Replies and signals arrive through the
// link's Process in handlers that capture this, so the object must stay alive while the link is
// processed.
constexpr const char* kUPower = "org.freedesktop.UPower";
constexpr const char* kUPowerPath = "/org/freedesktop/UPower";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

} // namespace

PowerWatch::PowerWatch(BusLink& system, StateBoard& board, Log& log)
    : bus_(system), board_(board), log_(log) {
    // The match comes before the read, so a change that falls between them still arrives as a
    // signal.
    const Status changes =
        bus_.Match(std::string("type='signal',sender='") + kUPower + "',path='" + kUPowerPath +
                       "',interface='" + kProperties + "',member='PropertiesChanged',arg0='" + kUPower + "'",
                   [this](sd_bus_message* m) {
                       const std::optional<ChangedBools> changed = ReadChangedBools(m, kUPower);
                       if (!changed) {
                           return;
                       }
                       for (const auto& [name, value] : changed->values) {
                           if (name == "OnBattery") {
                               board_.Set(&SessionState::onBattery, value);
                           }
                       }
                       for (const std::string& name : changed->invalidated) {
                           if (name == "OnBattery") {
                               ReadOnBattery();
                           }
                       }
                   });
    // Without the signals a start value could go stale unnoticed, so none is read.
    if (!changes) {
        NotFollowed(changes.Error());
        return;
    }
    ReadOnBattery();
}

void PowerWatch::ReadOnBattery() {
    const Status sent = bus_.Call(
        {kUPower, kUPowerPath, kProperties, "Get"},
        [this](sd_bus_message* reply) {
            // Tested first, because a missing service is also a method error and the next branch
            // would take it.
            if (IsServiceMissing(reply)) {
                NotFollowed("UPower is not on the system bus");
            } else if (sd_bus_message_is_method_error(reply, nullptr)) {
                NotFollowed("UPower gave no OnBattery (" + ErrorText(reply) + ")");
            } else if (const std::optional<bool> value = ReadBoolInVariants(reply)) {
                board_.Set(&SessionState::onBattery, *value);
            }
        },
        "ss", kUPower, "OnBattery");
    if (!sent) {
        NotFollowed(sent.Error());
    }
}

// Only the line is limited to one. The match stays, so a UPower that starts later can still set
// the value through its signals.
void PowerWatch::NotFollowed(const std::string& why) {
    if (!told_) {
        told_ = true;
        HostLine(log_, why + ": the battery is not followed");
    }
}

} // namespace stardrift::dbus
