// BusValues: reading the few shapes of values the session's services send: a boolean or an
// integer inside one or more variants (a property's Get, the portal's Read and ReadOne), a
// PropertiesChanged signal's booleans, and an error reply's name and text. Internal to
// backends/dbus. Each reader leaves the message where it was not asked to read further.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stardrift::dbus {

// The boolean at the read position, inside however many variants wrap it; none when the value
// there is of another type.
std::optional<bool> ReadBoolInVariants(sd_bus_message* m);
// The same for a 32-bit integer, unsigned ('u') or signed ('i').
std::optional<std::int64_t> ReadIntegerInVariants(sd_bus_message* m);

// What a PropertiesChanged(s interface, a{sv} changed, as invalidated) signal says of one
// interface's booleans: the new values sent, and the names whose values were left to be read.
// Properties of other types are skipped.
struct ChangedBools {
    std::vector<std::pair<std::string, bool>> values;
    std::vector<std::string> invalidated;
};
// None when the signal is about another interface or is not of that shape.
std::optional<ChangedBools> ReadChangedBools(sd_bus_message* m, std::string_view interface);

// An error reply's name (e.g. org.freedesktop.DBus.Error.ServiceUnknown); empty for a reply
// that is not an error.
std::string_view ErrorName(sd_bus_message* m);
// An error reply's message as one line (the last of several), or its name when it has none.
std::string ErrorText(sd_bus_message* m);
// True for the errors that mean nobody owns the name called: the service is not running and
// cannot be started.
bool IsServiceMissing(sd_bus_message* m);

} // namespace stardrift::dbus
