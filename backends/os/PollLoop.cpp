// PollLoop: see PollLoop.h. The timer is absolute on CLOCK_MONOTONIC, so a late wake-up never
// pushes the next frame back, and it is disarmed outright while no frame is due.
#include "backends/os/PollLoop.h"

#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace stardrift {

namespace {

std::string Why(const char* call) {
    return std::string(call) + " failed: " + std::strerror(errno);
}

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

Result<std::unique_ptr<PollLoop>> PollLoop::Create() {
    std::unique_ptr<PollLoop> loop(new PollLoop());
    const sigset_t stop = StopSignals();
    if (pthread_sigmask(SIG_BLOCK, &stop, &loop->previousMask_) != 0) {
        return Failure("the event loop cannot block SIGTERM and SIGINT: " + Why("pthread_sigmask"));
    }
    loop->signalFd_ = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
    if (loop->signalFd_ < 0) {
        return Failure("the event loop cannot watch SIGTERM and SIGINT: " + Why("signalfd"));
    }
    loop->timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (loop->timerFd_ < 0) {
        return Failure("the event loop cannot make its frame timer: " + Why("timerfd_create"));
    }
    loop->fds_.push_back({loop->signalFd_, POLLIN, 0});
    loop->fds_.push_back({loop->timerFd_, POLLIN, 0});
    return loop;
}

PollLoop::~PollLoop() {
    if (signalFd_ >= 0) {
        // A stop signal still pending would end the process once unblocked: it was ours to take.
        TakeStopSignal();
        close(signalFd_);
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }
    if (timerFd_ >= 0) {
        close(timerFd_);
    }
}

void PollLoop::Watch(int fd, std::function<void()> onReadable) {
    for (std::size_t i = 2; i < fds_.size(); ++i) {
        if (fds_[i].fd == fd) {
            callbacks_[i - 2] = std::move(onReadable);
            return;
        }
    }
    fds_.push_back({fd, POLLIN, 0});
    callbacks_.push_back(std::move(onReadable));
}

void PollLoop::Unwatch(int fd) {
    // Only marked here, so a callback may unwatch its own fd or another; poll() skips a negative
    // fd and the next Wait drops the entry.
    for (std::size_t i = 2; i < fds_.size(); ++i) {
        if (fds_[i].fd == fd) {
            fds_[i].fd = -1;
            fds_[i].revents = 0;
            callbacks_[i - 2] = nullptr;
            return;
        }
    }
}

void PollLoop::DropUnwatched() {
    for (std::size_t i = fds_.size(); i-- > 2;) {
        if (fds_[i].fd < 0) {
            fds_.erase(fds_.begin() + static_cast<std::ptrdiff_t>(i));
            callbacks_.erase(callbacks_.begin() + static_cast<std::ptrdiff_t>(i - 2));
        }
    }
}

void PollLoop::Arm(std::optional<double> deadline) {
    if (!deadline) {
        if (armed_) {
            const itimerspec off{};
            timerfd_settime(timerFd_, 0, &off, nullptr);
            armed_ = false;
        }
        return;
    }
    if (armed_ && armedAt_ == *deadline) {
        return; // already set for it: an early wake-up waits on
    }
    // An all-zero value would disarm: a deadline at or before the clock's zero is "now".
    const double at = std::max(*deadline, 1e-9);
    itimerspec due{};
    double whole = 0.0;
    const double fraction = std::modf(at, &whole);
    due.it_value.tv_sec = static_cast<time_t>(whole);
    due.it_value.tv_nsec = std::max(1L, static_cast<long>(fraction * 1e9));
    timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &due, nullptr);
    armed_ = true;
    armedAt_ = *deadline;
}

bool PollLoop::TakeStopSignal() {
    signalfd_siginfo info;
    bool got = false;
    while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        stopSignal_ = static_cast<int>(info.ssi_signo);
        got = true;
    }
    return got;
}

PollLoop::Woke PollLoop::Wait(std::optional<double> deadline) {
    Arm(deadline);
    DropUnwatched();
    for (;;) {
        if (poll(fds_.data(), fds_.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Woke::Stop; // nothing left to wait on: the host ends rather than spins
        }
        if ((fds_[0].revents & POLLIN) && TakeStopSignal()) {
            return Woke::Stop;
        }
        bool fired = false;
        if (fds_[1].revents & POLLIN) {
            std::uint64_t expirations = 0;
            fired = read(timerFd_, &expirations, sizeof expirations) == sizeof expirations;
            armed_ = armed_ && !fired; // a one-shot timer that fired is disarmed
        }
        bool ready = false;
        for (std::size_t i = 2; i < fds_.size(); ++i) {
            if ((fds_[i].revents & (POLLIN | POLLHUP | POLLERR)) && callbacks_[i - 2]) {
                ready = true;
                callbacks_[i - 2]();
            }
        }
        if (fired) {
            return Woke::Deadline;
        }
        if (ready) {
            return Woke::Event;
        }
    }
}

} // namespace stardrift
