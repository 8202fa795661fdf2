// PollLoop: the one wait of a desktop host's thread (Linux): poll() over the fds the host
// watches (the display connection, the live settings' watcher, ...), a signalfd for SIGTERM and
// SIGINT, and a timerfd that is armed only while a frame is due, so a host with nothing to show
// sleeps with no timer at all. Knows no window system and no frame loop: the host turns its
// frame loop's answer into a deadline or none.
// Invariant: one thread; Watch never from inside a callback (Unwatch may be).
#pragma once

#include "platform/Result.h"

#include <poll.h>
#include <signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stardrift {

class PollLoop {
public:
    // What ended one Wait.
    enum class Woke {
        Deadline, // the deadline passed (callbacks of fds ready at the same time have run too)
        Event,    // only watched fds were ready; their callbacks have run
        Stop,     // SIGTERM or SIGINT arrived: the host ends (StopSignal says which)
    };

    // Blocks SIGTERM and SIGINT for this thread and every thread started after, and opens the
    // signalfd and the timerfd. Create it before any thread starts (a GL driver's own threads
    // included), or a signal may land on one of those and end the process at once. The failure
    // names the call that failed and why.
    static Result<std::unique_ptr<PollLoop>> Create();
    // Puts the signal mask back as it was, after consuming any stop signal still pending.
    ~PollLoop();
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    // Runs onReadable each time fd is readable (or hung up), on this thread, inside Wait. The fd
    // stays the caller's: keep it open while watched, Unwatch before closing it. Watching the
    // same fd again replaces its callback. Watch allocates; call it while setting up, never from
    // a callback. Unwatch may be called from any callback, its own fd's too.
    void Watch(int fd, std::function<void()> onReadable);
    void Unwatch(int fd);

    // Arms the timer for deadline (absolute CLOCK_MONOTONIC seconds, as SystemMonotonicClock
    // reads), or disarms it for none, then blocks until the deadline, a watched fd or a stop
    // signal. A deadline already past wakes at once. Allocates nothing.
    Woke Wait(std::optional<double> deadline);

    // The stop signal Wait returned Stop for (SIGTERM or SIGINT); 0 before one came.
    int StopSignal() const { return stopSignal_; }
    // Whether the timer is armed now: only while the last Wait was given a deadline that has not
    // yet been seen to pass.
    bool TimerArmed() const { return armed_; }

private:
    PollLoop() = default;
    void Arm(std::optional<double> deadline);
    bool TakeStopSignal();
    void DropUnwatched();

    int signalFd_ = -1;
    int timerFd_ = -1;
    sigset_t previousMask_{};
    bool armed_ = false;
    double armedAt_ = 0.0;
    int stopSignal_ = 0;
    // fds_[0] the signalfd, [1] the timerfd, then one per watched fd, callbacks_ in the same order.
    std::vector<pollfd> fds_;
    std::vector<std::function<void()>> callbacks_;
};

} // namespace stardrift
