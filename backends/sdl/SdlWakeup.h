// SdlWakeup: wakes a window that sleeps in SDL's event wait when a file descriptor becomes
// readable (another process's save, say), without a timer: a thread of its own blocks in poll()
// on the descriptor and pushes one event that the window translates as WindowEvent::Kind::
// Readable, then waits for the host's Rearm before it looks again. So the host wakes once per
// arrival, the thread never spins on a descriptor the host has not read yet, and while nothing
// arrives nothing wakes (a minimised window stays asleep). The thread never reads the descriptor.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <thread>

namespace stardrift {

// The SDL event type the wakeups push; registered with SDL once, on first use.
std::uint32_t SdlReadableEventType();

class SdlWakeup {
public:
    // Watches fd, which must stay open until this is gone. A one-line failure when the thread or
    // its own descriptors cannot be made.
    static Result<std::unique_ptr<SdlWakeup>> Start(int fd);
    // Stops the thread and waits for it.
    ~SdlWakeup();
    SdlWakeup(const SdlWakeup&) = delete;
    SdlWakeup& operator=(const SdlWakeup&) = delete;

    // After a Readable event, once the host has read what was pending on the descriptor: the
    // thread looks again. A call without a pending event is harmless (at most one extra wakeup).
    void Rearm();

private:
    SdlWakeup(int fd, int stop, int rearm);
    void Run() const;

    int fd_;
    int stop_;  // eventfd: written once, at destruction
    int rearm_; // eventfd: written by Rearm
    std::thread thread_;
};

} // namespace stardrift
