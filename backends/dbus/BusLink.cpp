// BusLink: see BusLink.h.
#include "backends/dbus/BusLink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace stardrift::dbus {

// Runs asynchronous calls and signal subscriptions over one sd-bus connection. Send and Match
// store an entry with its handler and give sd-bus the entry's address; the static callbacks later
// find the handler through it. Those callbacks run inside Process, which the owner calls when Fd,
// Events or DeadlineUsec say there is work. An entry owns its slot, so erasing it also disconnects
// its callback.
struct BusLink::PendingCall {
    BusLink* link = nullptr;
    Handler handler;
    SlotPtr slot;
    bool done = false;
};

// One subscription, kept for the life of the link. installed tells that the bus has answered the
// request, not that it accepted the rule.
struct BusLink::MatchEntry {
    BusLink* link = nullptr;
    Handler handler;
    SlotPtr slot;
    bool installed = false;
};

namespace {

// Takes either sign, because sd-bus returns errors as negative errno values.
std::string ErrnoText(int r) {
    return std::strerror(r < 0 ? -r : r);
}

} // namespace

std::string_view BusKindName(BusKind kind) {
    return kind == BusKind::System ? "system bus" : "session bus";
}

BusLink::BusLink(BusKind kind, BusPtr bus) : kind_(kind), bus_(std::move(bus)) {}

BusLink::~BusLink() {
    // The slots go first and disconnect their handlers; then the connection closes.
    pending_.clear();
    matches_.clear();
}

Result<std::unique_ptr<BusLink>> BusLink::Open(BusKind kind) {
    sd_bus* raw = nullptr;
    const int r = kind == BusKind::System ? sd_bus_open_system(&raw) : sd_bus_open_user(&raw);
    // Owned before r is checked, so each return path releases the connection; a null pointer is
    // fine here.
    BusPtr bus(raw);
    if (r < 0) {
        std::string why = ErrnoText(r);
        // sd-bus says "No medium found" when it has no address to try at all.
        if (r == -ENOMEDIUM) {
            why = kind == BusKind::System ? "no address to connect to"
                                          : "$DBUS_SESSION_BUS_ADDRESS and $XDG_RUNTIME_DIR are unset";
        }
        return Failure("no " + std::string(BusKindName(kind)) + " (" + why + ")");
    }
    return std::unique_ptr<BusLink>(new BusLink(kind, std::move(bus)));
}

Status BusLink::Match(const std::string& rule, Handler handler) {
    // The entry is stored before the call because sd-bus keeps its address, which must not change
    // while the slot lives.
    MatchEntry& entry = matches_.emplace_back();
    entry.link = this;
    entry.handler = std::move(handler);
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_add_match_async(bus_.get(), &slot, rule.c_str(), &BusLink::OnSignal,
                                         &BusLink::OnMatchInstalled, &entry);
    if (r < 0) {
        // Removes the entry just added, since sd-bus holds no callback for it after a failure.
        matches_.pop_back();
        return Failure("could not follow \"" + rule + "\" on the " + std::string(BusKindName(kind_)) + " (" +
                       ErrnoText(r) + ")");
    }
    entry.slot.reset(slot);
    return {};
}

Status BusLink::Send(const Method& method, MessagePtr message, Handler onReply) {
    // Stored first for the same reason as in Match. On failure the handler never runs; the
    // returned Status is the only report.
    PendingCall& call = pending_.emplace_back();
    call.link = this;
    call.handler = std::move(onReply);
    sd_bus_slot* slot = nullptr;
    // 0: the bus's own timeout for a reply (25 s); a slow service still answers later.
    const int r = sd_bus_call_async(bus_.get(), &slot, message.get(), &BusLink::OnReply, &call, 0);
    if (r < 0) {
        pending_.pop_back();
        return CallFailure(method, r);
    }
    call.slot.reset(slot);
    return {};
}

Status BusLink::CallFailure(const Method& method, int r) const {
    return Failure("could not call " + std::string(method.interface) + "." + method.member + " of " +
                   method.destination + " on the " + std::string(BusKindName(kind_)) + " (" + ErrnoText(r) +
                   ")");
}

int BusLink::OnReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* call = static_cast<PendingCall*>(userdata);
    // Marked, not erased: sd-bus still holds the slot while this runs. Process erases it after.
    call->done = true;
    // Moved out because a reply comes once. The handler may call Send itself, as AppearanceWatch
    // does to retry with "Read", which adds to pending_ while this runs.
    Handler handler = std::move(call->handler);
    handler(m);
    return 0;
}

// The handler stays in its entry, unlike in OnReply, because a signal can come again.
int BusLink::OnSignal(sd_bus_message* m, void* userdata, sd_bus_error*) {
    static_cast<MatchEntry*>(userdata)->handler(m);
    return 0; // other matches see the signal too
}

int BusLink::OnMatchInstalled(sd_bus_message*, void* userdata, sd_bus_error*) {
    // A refused rule (malformed, or the bus's limit reached) just never matches; the caller's
    // start-up reads still give the values.
    static_cast<MatchEntry*>(userdata)->installed = true;
    return 0;
}

Status BusLink::Process() {
    int r = 0;
    // A positive result means something was handled and more may be queued. Stopping early could
    // leave messages already read from the socket waiting, with poll seeing nothing new.
    while ((r = sd_bus_process(bus_.get(), nullptr)) > 0) {
    }
    // No callback is running any more, so finished entries can go; calls sent by handlers during
    // the loop are not done and stay.
    pending_.remove_if([](const PendingCall& c) { return c.done; });
    // A connection can be closed without an error from sd_bus_process; the message then uses
    // ECONNRESET.
    if (r < 0 || sd_bus_is_open(bus_.get()) <= 0) {
        sd_bus_close(bus_.get());
        return Failure("the " + std::string(BusKindName(kind_)) + " closed the connection (" +
                       ErrnoText(r < 0 ? r : -ECONNRESET) + ")");
    }
    return {};
}

int BusLink::Fd() const {
    return sd_bus_get_fd(bus_.get());
}

short BusLink::Events() const {
    const int events = sd_bus_get_events(bus_.get());
    // An error gives 0, so the caller polls for no events instead of a negative mask.
    return static_cast<short>(events < 0 ? 0 : events);
}

std::optional<std::uint64_t> BusLink::DeadlineUsec() const {
    std::uint64_t usec = 0;
    // UINT64_MAX is how sd-bus says no timeout is pending. Otherwise the value is a point in time
    // on the monotonic clock, not a duration.
    if (sd_bus_get_timeout(bus_.get(), &usec) < 0 || usec == UINT64_MAX) {
        return std::nullopt;
    }
    return usec;
}

// True while a call awaits its reply or a match its answer. A refused match counts as answered, so
// it cannot keep the link busy for ever.
bool BusLink::Busy() const {
    for (const PendingCall& c : pending_) {
        if (!c.done) {
            return true;
        }
    }
    for (const MatchEntry& m : matches_) {
        if (!m.installed) {
            return true;
        }
    }
    return false;
}

} // namespace stardrift::dbus
