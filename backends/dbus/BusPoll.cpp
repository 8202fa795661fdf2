// BusPoll: see BusPoll.h.
#include "backends/dbus/BusPoll.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace stardrift::dbus {
namespace {

// Merges the wake-ups of several bus connections into one epoll fd, with a timerfd in the same set
// standing for their deadlines. Create builds the set, Add registers a link's fd, and Refresh
// rewrites each link's event mask and re-arms the single timer. A round runs ClearTimer, then the
// links' Process, then Refresh, because processing changes what a link waits for. The object owns
// the epoll fd and the timer and closes both; a link's fd stays the link's own.
std::uint32_t EpollEvents(short pollEvents) {
    std::uint32_t events = 0;
    if (pollEvents & POLLIN) {
        events |= EPOLLIN;
    }
    if (pollEvents & POLLOUT) {
        events |= EPOLLOUT;
    }
    return events;
}

} // namespace

Result<BusPoll> BusPoll::Create() {
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    if (epoll < 0) {
        return Failure(std::string("cannot wait for the buses: no epoll set (") + std::strerror(errno) + ")");
    }
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = timer;
    if (timer < 0 || epoll_ctl(epoll, EPOLL_CTL_ADD, timer, &ev) < 0) {
        // Taken before the closes below, which may overwrite errno.
        const std::string why = std::strerror(errno);
        if (timer >= 0) {
            close(timer);
        }
        close(epoll);
        return Failure("cannot wait for the buses: no timer (" + why + ")");
    }
    return BusPoll(epoll, timer);
}

BusPoll::BusPoll(BusPoll&& other) noexcept : epoll_(other.epoll_), timer_(other.timer_) {
    // With -1 in both fields the moved-from object's destructor closes nothing, so each fd keeps a
    // single owner.
    other.epoll_ = -1;
    other.timer_ = -1;
}

BusPoll::~BusPoll() {
    if (timer_ >= 0) {
        close(timer_);
    }
    if (epoll_ >= 0) {
        close(epoll_);
    }
}

Status BusPoll::Add(const BusLink& link) {
    epoll_event ev{};
    ev.events = EpollEvents(link.Events());
    ev.data.fd = link.Fd();
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, link.Fd(), &ev) < 0) {
        return Failure("cannot wait for the " + std::string(BusKindName(link.Kind())) + " (" +
                       std::strerror(errno) + ")");
    }
    return {};
}

void BusPoll::Remove(const BusLink& link) {
    if (link.Fd() >= 0) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, link.Fd(), nullptr);
    }
}

void BusPoll::ClearTimer() {
    std::uint64_t expirations = 0;
    // The timer is non-blocking, so read fails once the count is taken and the loop ends; a
    // blocking timer would hang here.
    while (read(timer_, &expirations, sizeof expirations) > 0) {
    }
}

void BusPoll::Refresh(std::span<BusLink* const> links) {
    std::optional<std::uint64_t> earliest;
    for (const BusLink* link : links) {
        epoll_event ev{};
        // What sd-bus wants now; a hang-up or an error wakes the loop whatever is asked.
        ev.events = EpollEvents(link->Events());
        ev.data.fd = link->Fd();
        epoll_ctl(epoll_, EPOLL_CTL_MOD, link->Fd(), &ev);
        if (const std::optional<std::uint64_t> deadline = link->DeadlineUsec()) {
            // With deadlines 500 and then 300, the first pass compares 500 with itself and the
            // second keeps 300.
            earliest = std::min(earliest.value_or(*deadline), *deadline);
        }
    }
    itimerspec due{};
    if (earliest) {
        // A deadline of 0 means "now"; an all-zero time would disarm the timer instead.
        const std::uint64_t usec = std::max<std::uint64_t>(*earliest, 1);
        // For example, 2'500'000 microseconds become 2 s and 500'000'000 ns.
        due.it_value.tv_sec = static_cast<time_t>(usec / 1'000'000);
        due.it_value.tv_nsec = static_cast<long>(usec % 1'000'000) * 1000;
    }
    // Without a deadline due is still all zero, which disarms the timer. A time already past fires
    // at once, so a late deadline is not lost.
    timerfd_settime(timer_, TFD_TIMER_ABSTIME, &due, nullptr);
}

} // namespace stardrift::dbus
