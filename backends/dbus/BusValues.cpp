// BusValues: see BusValues.h.
#include "backends/dbus/BusValues.h"

namespace stardrift::dbus {
namespace {

// Enters the variants at the read position; the type of what lies inside, 0 on a malformed
// message. depth counts the containers entered, for LeaveVariants.
char EnterVariants(sd_bus_message* m, int& depth) {
    // Peeking does not move the read position, so the value found is still unread when its type is
    // returned. A boolean wrapped in two variants takes two rounds, which raise depth to 2, and
    // the third returns 'b'.
    for (;;) {
        char type = 0;
        const char* contents = nullptr;
        if (sd_bus_message_peek_type(m, &type, &contents) <= 0) {
            return 0;
        }
        if (type != SD_BUS_TYPE_VARIANT) {
            return type;
        }
        if (sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, contents) <= 0) {
            return 0;
        }
        ++depth;
    }
}

void LeaveVariants(sd_bus_message* m, int depth) {
    for (; depth > 0; --depth) {
        sd_bus_message_exit_container(m);
    }
}

} // namespace

std::optional<bool> ReadBoolInVariants(sd_bus_message* m) {
    int depth = 0;
    std::optional<bool> value;
    if (EnterVariants(m, depth) == SD_BUS_TYPE_BOOLEAN) {
        // sd-bus writes a boolean as an int, so a C++ bool would be too small a target.
        int b = 0;
        if (sd_bus_message_read_basic(m, SD_BUS_TYPE_BOOLEAN, &b) > 0) {
            value = b != 0;
        }
    }
    LeaveVariants(m, depth);
    return value;
}

// Widening to 64 bits lets one return type hold both ranges: an unsigned 4294967295 stays positive
// and a signed -1 stays -1. Other types, 64-bit integers included, give none.
std::optional<std::int64_t> ReadIntegerInVariants(sd_bus_message* m) {
    int depth = 0;
    std::optional<std::int64_t> value;
    const char type = EnterVariants(m, depth);
    if (type == SD_BUS_TYPE_UINT32) {
        std::uint32_t u = 0;
        if (sd_bus_message_read_basic(m, type, &u) > 0) {
            value = u;
        }
    } else if (type == SD_BUS_TYPE_INT32) {
        std::int32_t i = 0;
        if (sd_bus_message_read_basic(m, type, &i) > 0) {
            value = i;
        }
    }
    LeaveVariants(m, depth);
    return value;
}

// Walks the signal's arguments in order: the interface name, the dictionary of new values, the
// list of invalidated names. The names are copied into strings, because the text read belongs to
// the message. An unreadable property name or a value that cannot be skipped discards what was
// collected so far, while an absent third argument merely leaves invalidated empty.
std::optional<ChangedBools> ReadChangedBools(sd_bus_message* m, std::string_view interface) {
    const char* name = nullptr;
    if (sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &name) <= 0 || interface != name) {
        return std::nullopt;
    }
    ChangedBools changed;
    if (sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{sv}") <= 0) {
        return std::nullopt;
    }
    while (sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
        const char* property = nullptr;
        if (sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &property) <= 0) {
            return std::nullopt;
        }
        const char* contents = nullptr;
        // The peek gives the type inside the variant without entering it. A value of another type
        // has to be skipped explicitly, since sd-bus lets a container be left only once it has
        // been read to its end.
        if (sd_bus_message_peek_type(m, nullptr, &contents) > 0 && std::string_view(contents) == "b") {
            if (const std::optional<bool> value = ReadBoolInVariants(m)) {
                changed.values.emplace_back(property, *value);
            }
        } else if (sd_bus_message_skip(m, "v") < 0) {
            return std::nullopt;
        }
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    if (sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "s") > 0) {
        const char* property = nullptr;
        while (sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &property) > 0) {
            changed.invalidated.emplace_back(property);
        }
        sd_bus_message_exit_container(m);
    }
    return changed;
}

// The view points into the message's own error, so it must not outlive the reply.
std::string_view ErrorName(sd_bus_message* m) {
    const sd_bus_error* error = sd_bus_message_get_error(m);
    return error != nullptr && error->name != nullptr ? error->name : "";
}

std::string ErrorText(sd_bus_message* m) {
    const sd_bus_error* error = sd_bus_message_get_error(m);
    if (error == nullptr) {
        return "";
    }
    // One line for the log: a service's message may be a whole traceback, whose last line says it.
    std::string_view text = error->message != nullptr ? error->message : "";
    // Trailing breaks go first, or the search below would find the final one and keep nothing.
    // "Traceback\nKeyError: x\n" loses its last break here, and the cut after the remaining one
    // leaves "KeyError: x".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    if (const std::size_t cut = text.rfind('\n'); cut != std::string_view::npos) {
        text.remove_prefix(cut + 1);
    }
    if (text.empty()) {
        return error->name != nullptr ? error->name : "an unnamed error";
    }
    return std::string(text);
}

// A reply that is no error has an empty name and so matches neither.
bool IsServiceMissing(sd_bus_message* m) {
    const std::string_view name = ErrorName(m);
    return name == SD_BUS_ERROR_SERVICE_UNKNOWN || name == SD_BUS_ERROR_NAME_HAS_NO_OWNER;
}

} // namespace stardrift::dbus
