// LoginWatch: see LoginWatch.h.
#include "backends/dbus/LoginWatch.h"

#include "backends/dbus/BusValues.h"

#include <unistd.h>

#include <cstdlib>

namespace stardrift::dbus {
namespace {

// Turns logind's answers and signals into board values through a chain of asynchronous calls. The
// constructor subscribes to the sleep signal and sends the first look-up; reply handlers then
// start the next step, until FollowSession has the session's object path. From there property
// signals and Get replies meet in SetProperty. No answer is handled before the link's Process
// runs, and the handlers capture this, so the watch must stay alive while the link is processed.
// Failures along the way go to NotFollowed, whose single flag covers both sleep and lock.
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kAutoSessionPath = "/org/freedesktop/login1/session/auto";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

Method Manager(const char* member) {
    return {kLogind, kManagerPath, kManager, member};
}

// An object path from a reply's 'o', empty when the reply has none.
std::string ReadPath(sd_bus_message* reply) {
    const char* path = nullptr;
    return sd_bus_message_read_basic(reply, SD_BUS_TYPE_OBJECT_PATH, &path) > 0 ? path : "";
}

} // namespace

LoginWatch::LoginWatch(BusLink& system, StateBoard& board, Log& log)
    : bus_(system), board_(board), log_(log) {
    const Status sleep =
        bus_.Match(std::string("type='signal',sender='") + kLogind + "',path='" + kManagerPath +
                       "',interface='" + kManager + "',member='PrepareForSleep'",
                   [this](sd_bus_message* m) {
                       int going = 0;
                       if (sd_bus_message_read_basic(m, SD_BUS_TYPE_BOOLEAN, &going) > 0) {
                           // logind sends true before the sleep and false after waking, so the
                           // same handler clears the state again. No start value is asked for.
                           board_.Set(&SessionState::aboutToSleep, going != 0);
                       }
                   });
    // A failed subscription does not stop the session's look-up, which goes on below.
    if (!sleep) {
        NotFollowed(sleep.Error(), "sleep is");
    }
    const char* id = std::getenv("XDG_SESSION_ID");
    if (id != nullptr && *id != '\0') {
        FindSessionById(id);
    } else {
        FindSessionByPid();
    }
}

// Serves both as the first step and as the last one after FindAutoSession. The handler captures
// its own copy of id, because the caller's string may be gone when the reply comes. An id that
// logind rejects ends the look-up without turning to the process id, so the chain cannot loop.
void LoginWatch::FindSessionById(const std::string& id) {
    const Status sent = bus_.Call(
        Manager("GetSession"),
        [this, id](sd_bus_message* reply) {
            if (!LookupFailed(reply, "session " + id)) {
                FollowSession(ReadPath(reply));
            }
        },
        "s", id.c_str());
    if (!sent) {
        NotFollowed(sent.Error(), "the lock is");
    }
}

void LoginWatch::FindSessionByPid() {
    const Status sent = bus_.Call(
        Manager("GetSessionByPID"),
        [this](sd_bus_message* reply) {
            // A missing logind is told apart first, since asking it for the auto session would
            // fail the same way. The empty second argument is not used for this error.
            if (IsServiceMissing(reply)) {
                LookupFailed(reply, "");
            } else if (sd_bus_message_is_method_error(reply, nullptr)) {
                FindAutoSession(); // not in a session of its own: a service of the user's
            } else {
                FollowSession(ReadPath(reply));
            }
        },
        "u", static_cast<std::uint32_t>(getpid()));
    if (!sent) {
        NotFollowed(sent.Error(), "the lock is");
    }
}

void LoginWatch::FindAutoSession() {
    // "auto" names no object that sends signals, so ask for its Id and look that up.
    const Status sent = bus_.Call(
        {kLogind, kAutoSessionPath, kProperties, "Get"},
        [this](sd_bus_message* reply) {
            if (LookupFailed(reply, "session of this process or of its user")) {
                return;
            }
            const char* id = nullptr;
            if (sd_bus_message_read(reply, "v", "s", &id) <= 0 || id == nullptr || *id == '\0') {
                NotFollowed("logind gave the user's session no Id", "the lock is");
                return;
            }
            // id points into the reply; the std::string made for this call, and the copy its
            // handler captures, outlast it.
            FindSessionById(id);
        },
        "ss", kSession, "Id");
    if (!sent) {
        NotFollowed(sent.Error(), "the lock is");
    }
}

bool LoginWatch::LookupFailed(sd_bus_message* reply, std::string_view asked) {
    if (!sd_bus_message_is_method_error(reply, nullptr)) {
        return false;
    }
    // Without logind no sleep signal comes either, so this line names both; any other error costs
    // only the lock.
    if (IsServiceMissing(reply)) {
        NotFollowed("logind is not on the system bus", "lock and sleep are");
    } else {
        NotFollowed("logind knows no " + std::string(asked) + " (" + ErrorText(reply) + ")", "the lock is");
    }
    return true;
}

void LoginWatch::FollowSession(const std::string& path) {
    if (path.empty()) {
        NotFollowed("logind's answer named no session", "the lock is");
        return;
    }
    // Kept as a member because ReadProperty addresses its calls with it, now and after later
    // signals.
    sessionPath_ = path;
    // Subscribed before the first reads: those are answered once the match is in place, so a
    // change in between still arrives as a signal.
    const Status changes =
        bus_.Match(std::string("type='signal',sender='") + kLogind + "',path='" + path + "',interface='" +
                       kProperties + "',member='PropertiesChanged',arg0='" + kSession + "'",
                   [this](sd_bus_message* m) {
                       const std::optional<ChangedBools> changed = ReadChangedBools(m, kSession);
                       if (!changed) {
                           return;
                       }
                       for (const auto& [name, value] : changed->values) {
                           SetProperty(name, value);
                       }
                       for (const std::string& name : changed->invalidated) {
                           if (name == "LockedHint" || name == "Active") {
                               // Maps the name to a literal because ReadProperty needs a pointer
                               // that lasts, while name is destroyed with changed when this
                               // handler returns.
                               ReadProperty(name == "Active" ? "Active" : "LockedHint");
                           }
                       }
                   });
    if (!changes) {
        NotFollowed(changes.Error(), "the lock is");
        return;
    }
    ReadProperty("LockedHint");
    ReadProperty("Active");
}

// property must be a string literal or live as long: the handler captures the pointer, not the
// text, and uses it when the reply arrives.
void LoginWatch::ReadProperty(const char* property) {
    const Status sent = bus_.Call(
        {kLogind, sessionPath_.c_str(), kProperties, "Get"},
        [this, property](sd_bus_message* reply) {
            if (sd_bus_message_is_method_error(reply, nullptr)) {
                NotFollowed("logind gave no " + std::string(property) + " of " + sessionPath_ + " (" +
                                ErrorText(reply) + ")",
                            "the lock is");
            } else if (const std::optional<bool> value = ReadBoolInVariants(reply)) {
                SetProperty(property, *value);
            }
        },
        "ss", kSession, property);
    if (!sent) {
        NotFollowed(sent.Error(), "the lock is");
    }
}

// Signals may carry other booleans of the session interface; a name not listed here changes
// nothing.
void LoginWatch::SetProperty(std::string_view property, bool value) {
    if (property == "LockedHint") {
        board_.Set(&SessionState::locked, value);
    } else if (property == "Active") {
        board_.Set(&SessionState::active, value);
    }
}

// The first failure is the one told, for example "logind is not on the system bus: lock and sleep
// are not followed"; later ones, even about something else, stay silent.
void LoginWatch::NotFollowed(const std::string& why, std::string_view what) {
    if (!told_) {
        told_ = true;
        HostLine(log_, why + ": " + std::string(what) + " not followed");
    }
}

} // namespace stardrift::dbus
