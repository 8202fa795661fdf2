// AppearanceWatch: see AppearanceWatch.h.
#include "backends/dbus/AppearanceWatch.h"

#include "backends/dbus/BusValues.h"

namespace stardrift::dbus {
namespace {

// Keeps the board's dark flag in step with the desktop portal's colour scheme. The constructor
// subscribes to changes and then asks for the current value; the signal and the reply both end in
// SetScheme, and failures end in NotFollowed. The handlers capture this, so the object must stay
// in place while the link can still call them.
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr std::int64_t kPreferDark = 1;

} // namespace

AppearanceWatch::AppearanceWatch(BusLink& session, StateBoard& board, Log& log)
    : bus_(session), board_(board), log_(log) {
    // Subscribing comes before the read, so a change made just after the portal answers is not
    // lost.
    const Status changes = bus_.Match(
        std::string("type='signal',sender='") + kPortal + "',path='" + kPortalPath + "',interface='" +
            kSettings + "',member='SettingChanged',arg0='" + kNamespace + "',arg1='" + kKey + "'",
        [this](sd_bus_message* m) {
            // (s namespace, s key, v value): the match checked the two names.
            if (sd_bus_message_skip(m, "ss") >= 0) {
                SetScheme(m);
            }
        });
    if (!changes) {
        NotFollowed(changes.Error() + ": dark mode is not followed");
        return;
    }
    ReadScheme("ReadOne");
}

// Runs at most twice: only an unknown "ReadOne" leads to "Read", and a failing "Read" ends in
// NotFollowed. The reply handler keeps just the pointer, so method must be a string literal or
// live as long.
void AppearanceWatch::ReadScheme(const char* method) {
    const Status sent = bus_.Call(
        {kPortal, kPortalPath, kSettings, method},
        [this, method](sd_bus_message* reply) {
            const std::string_view error = ErrorName(reply);
            if (error.empty()) {
                SetScheme(reply);
            } else if (IsServiceMissing(reply)) {
                NotFollowed("no desktop portal on the session bus (" + std::string(kPortal) +
                            "): dark mode is not followed");
            } else if (error == SD_BUS_ERROR_UNKNOWN_METHOD && std::string_view(method) == "ReadOne") {
                ReadScheme("Read"); // a portal from before ReadOne
            } else {
                NotFollowed("the desktop portal gave no " + std::string(kKey) + " (" + ErrorText(reply) +
                            "): dark mode stays off until the portal sends one");
            }
        },
        "ss", kNamespace, kKey);
    if (!sent) {
        NotFollowed(sent.Error() + ": dark mode is not followed");
    }
}

void AppearanceWatch::SetScheme(sd_bus_message* m) {
    // A message without a readable integer leaves dark as it was.
    if (const std::optional<std::int64_t> scheme = ReadIntegerInVariants(m)) {
        board_.Set(&SessionState::dark, *scheme == kPreferDark);
    }
}

void AppearanceWatch::NotFollowed(const std::string& line) {
    // told_ stays set, so a later failure adds no second line.
    if (!told_) {
        told_ = true;
        HostLine(log_, line);
    }
}

} // namespace stardrift::dbus
