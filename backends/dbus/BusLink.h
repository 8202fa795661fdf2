// BusLink: one connection to the system or the session bus, driven from outside: it never
// waits, a poll loop watches its fd and calls Process. Signals reach the handlers of the match
// rules added, replies the handler given with each asynchronous call. Internal to backends/dbus.
// Invariant: handlers run only inside Process, on the caller's thread, and may add matches or
// make calls; a handler given to Call runs exactly once, with the reply or an error (also the
// error sd-bus makes when the call times out or the connection closes first).
#pragma once

#include "backends/dbus/BusHandles.h"
#include "platform/Result.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace stardrift::dbus {

enum class BusKind { System, Session };

// "system bus" or "session bus", as log lines name them.
std::string_view BusKindName(BusKind kind);

// Where a method call goes.
struct Method {
    const char* destination;
    const char* path;
    const char* interface;
    const char* member;
};

class BusLink {
public:
    // A signal, a reply or an error reply (sd_bus_message_is_method_error); valid only during the call.
    using Handler = std::function<void(sd_bus_message*)>;

    // Connects to the bus (the system bus from $DBUS_SYSTEM_BUS_ADDRESS or its standard socket, the
    // session bus from $DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus). Only the socket's connect
    // happens here, which fails at once when nothing listens; the handshake runs in Process.
    // Fails with "no system bus (why)" or "no session bus (why)".
    static Result<std::unique_ptr<BusLink>> Open(BusKind kind);
    BusLink(const BusLink&) = delete;
    BusLink& operator=(const BusLink&) = delete;
    ~BusLink();

    // Subscribes handler to the signals that match rule (the bus's match-rule syntax) for the link's
    // life. The bus installs it asynchronously; calls made afterwards are answered after it is in
    // place, so a signal sent after such a reply is never missed.
    Status Match(const std::string& rule, Handler handler);

    // Calls method with the arguments sd_bus_message_append makes of types and args (no types: no
    // arguments). Returns at once; the reply reaches onReply from Process.
    template <typename... Args>
    Status Call(const Method& method, Handler onReply, const char* types = nullptr, Args... args) {
        sd_bus_message* raw = nullptr;
        int r = sd_bus_message_new_method_call(bus_.get(), &raw, method.destination, method.path,
                                               method.interface, method.member);
        MessagePtr message(raw);
        if (r >= 0 && types != nullptr) {
            r = sd_bus_message_append(message.get(), types, args...);
        }
        if (r < 0) {
            return CallFailure(method, r);
        }
        return Send(method, std::move(message), std::move(onReply));
    }

    // Dispatches everything that has arrived and sends what is queued, without waiting. Fails once
    // the connection is gone ("the system bus closed the connection (why)"); the link is then
    // closed and only good for being destroyed.
    Status Process();

    // What a poll loop waits for: the connection's fd, the poll(2) events it wants now, and the
    // absolute CLOCK_MONOTONIC time in microseconds by which Process must run even if the fd stays
    // quiet (none: no such time).
    int Fd() const;
    short Events() const;
    std::optional<std::uint64_t> DeadlineUsec() const;

    // True while a call awaits its reply or a match its installation.
    bool Busy() const;
    BusKind Kind() const { return kind_; }

private:
    struct PendingCall;
    struct MatchEntry;

    BusLink(BusKind kind, BusPtr bus);
    Status Send(const Method& method, MessagePtr message, Handler onReply);
    Status CallFailure(const Method& method, int r) const;
    static int OnReply(sd_bus_message* m, void* userdata, sd_bus_error* error);
    static int OnSignal(sd_bus_message* m, void* userdata, sd_bus_error* error);
    static int OnMatchInstalled(sd_bus_message* m, void* userdata, sd_bus_error* error);

    BusKind kind_;
    BusPtr bus_; // declared first: the slots below go before the connection does
    std::list<PendingCall> pending_;
    std::list<MatchEntry> matches_;
};

} // namespace stardrift::dbus
