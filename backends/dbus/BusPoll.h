// BusPoll: the buses' fds behind one fd a host's poll loop can wait on: an epoll set with each
// connection's fd (for the events it wants now) and a timerfd armed for the earliest time sd-bus
// must run again (a call's timeout, queued input). Internal to backends/dbus.
// Invariant: after Refresh, the one fd turns readable exactly when some link needs Process.
#pragma once

#include "backends/dbus/BusLink.h"
#include "platform/Result.h"

#include <span>

namespace stardrift::dbus {

class BusPoll {
public:
    // Makes the epoll set and the timer; why not in one line.
    static Result<BusPoll> Create();
    BusPoll(BusPoll&& other) noexcept;
    BusPoll& operator=(BusPoll&&) = delete;
    BusPoll(const BusPoll&) = delete;
    ~BusPoll();

    // Readable (POLLIN) when a link needs Process.
    int Fd() const { return epoll_; }

    // Starts or stops watching a link's fd. Add before the first Refresh that lists it, Remove
    // before the link goes.
    Status Add(const BusLink& link);
    void Remove(const BusLink& link);
    // Empties the timer's count, so the fd stays quiet until the next deadline.
    void ClearTimer();
    // Follows each link's wanted events and arms the timer for the earliest deadline among them.
    void Refresh(std::span<BusLink* const> links);

private:
    BusPoll(int epoll, int timer) : epoll_(epoll), timer_(timer) {}

    int epoll_ = -1;
    int timer_ = -1;
};

} // namespace stardrift::dbus
