// ScreenSaverWatch: see ScreenSaverWatch.h.
#include "backends/dbus/ScreenSaverWatch.h"

#include "backends/dbus/BusValues.h"

#include <string>

namespace stardrift::dbus {
namespace {

// Combines the states of two screen-saver services into one board value. An index into kSavers
// travels as which through Follow, its handlers and SetActive, where it picks the service's slot
// in active_. Follow subscribes first and then asks for the current state, and both handlers run
// later, from the link's Process.
struct Saver {
    const char* name; // the bus name, which is also the interface
    const char* path;
};

// The position here is the index into active_, so the number of entries must agree with that array
// and with the two slots SetActive combines.
constexpr std::array<Saver, 2> kSavers = {{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
}};

} // namespace

ScreenSaverWatch::ScreenSaverWatch(BusLink& session, StateBoard& board, Log& log)
    : bus_(session), board_(board), log_(log) {
    for (std::size_t i = 0; i < kSavers.size(); ++i) {
        Follow(i);
    }
}

void ScreenSaverWatch::Follow(std::size_t which) {
    const Saver& saver = kSavers[which];
    // Any sender and path: KDE sends it from /ScreenSaver as well, under the same interface.
    const Status changes =
        bus_.Match(std::string("type='signal',interface='") + saver.name + "',member='ActiveChanged'",
                   [this, which](sd_bus_message* m) {
                       int active = 0;
                       if (sd_bus_message_read_basic(m, SD_BUS_TYPE_BOOLEAN, &active) > 0) {
                           SetActive(which, active != 0);
                       }
                   });
    // A failed match skips the question and passes its own error on, so either failure reaches the
    // one check below.
    const Status asked =
        !changes
            ? changes
            : bus_.Call({saver.name, saver.path, saver.name, "GetActive"},
                        [this, which](sd_bus_message* reply) {
                            int active = 0;
                            // Only an absent service counts as missing; after another error the
                            // state is left to the signals.
                            if (IsServiceMissing(reply)) {
                                Missing();
                            } else if (!sd_bus_message_is_method_error(reply, nullptr) &&
                                       sd_bus_message_read_basic(reply, SD_BUS_TYPE_BOOLEAN, &active) > 0) {
                                SetActive(which, active != 0);
                            }
                        });
    if (!asked) {
        Missing();
    }
}

// Each service keeps its own slot, so a false from one does not hide the other: with {true,
// false}, a repeated false from the second leaves the board at true.
void ScreenSaverWatch::SetActive(std::size_t which, bool active) {
    active_[which] = active;
    board_.Set(&SessionState::screenSaver, active_[0] || active_[1]);
}

void ScreenSaverWatch::Missing() {
    // The count reaches the size once: the first missing service is silent, the second logs.
    if (++missing_ == static_cast<int>(kSavers.size())) {
        HostLine(log_,
                 "no screen saver on the session bus (org.freedesktop.ScreenSaver, org.gnome.ScreenSaver): "
                 "the screen saver is not followed until one starts");
    }
}

} // namespace stardrift::dbus
