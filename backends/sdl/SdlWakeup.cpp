// SdlWakeup: see SdlWakeup.h. SDL_PushEvent is safe from any thread and wakes SDL_WaitEvent.
#include "backends/sdl/SdlWakeup.h"

#include <SDL.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace stardrift {

namespace {

// Blocks until a or stop is readable; false when it was stop (or poll failed for good).
bool WaitFor(int a, int stop) {
    // The stop descriptor is polled in both of Run's waits, so the destructor can end the thread
    // whichever one it sleeps in.
    pollfd fds[2] = {{a, POLLIN, 0}, {stop, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Stop wins when both are ready. Any result on the first descriptor counts, a hangup or an
        // error as well as readable data, since poll reports those unasked.
        return (fds[1].revents & POLLIN) == 0 && fds[0].revents != 0;
    }
}

} // namespace

std::uint32_t SdlReadableEventType() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

Result<std::unique_ptr<SdlWakeup>> SdlWakeup::Start(int fd) {
    // SDL_RegisterEvents returns this value when no types are left. Asking here also registers the
    // type before the thread that pushes it exists.
    if (SdlReadableEventType() == static_cast<std::uint32_t>(-1)) {
        return Failure("cannot wake the window for a readable descriptor: SDL has no event type left");
    }
    const int stop = ::eventfd(0, EFD_CLOEXEC);
    const int rearm = ::eventfd(0, EFD_CLOEXEC);
    if (stop < 0 || rearm < 0) {
        // The reason is taken before the close calls, which may overwrite errno.
        const std::string why = std::strerror(errno);
        for (int made : {stop, rearm}) {
            if (made >= 0) {
                ::close(made);
            }
        }
        return Failure("cannot wake the window for a readable descriptor: eventfd failed: " + why);
    }
    std::unique_ptr<SdlWakeup> wakeup(new SdlWakeup(fd, stop, rearm));
    try {
        // The thread holds a plain pointer to the object, which stays valid because the destructor
        // joins the thread before the members go.
        wakeup->thread_ = std::thread([w = wakeup.get()] { w->Run(); });
    } catch (const std::system_error& e) {
        return Failure(std::string("cannot wake the window for a readable descriptor: no thread: ") +
                       e.what());
    }
    return wakeup;
}

SdlWakeup::SdlWakeup(int fd, int stop, int rearm) : fd_(fd), stop_(stop), rearm_(rearm) {}

// The order matters: the write wakes the thread from either wait, the join sees it out, and only
// then are the descriptors it polls closed. If Start could not make the thread, there is nothing
// to join.
SdlWakeup::~SdlWakeup() {
    const std::uint64_t one = 1;
    (void)::write(stop_, &one, sizeof one);
    if (thread_.joinable()) {
        thread_.join();
    }
    ::close(stop_);
    ::close(rearm_);
}

void SdlWakeup::Rearm() {
    const std::uint64_t one = 1;
    (void)::write(rearm_, &one, sizeof one);
}

void SdlWakeup::Run() const {
    while (WaitFor(fd_, stop_)) {
        SDL_Event event{};
        event.type = SdlReadableEventType();
        SDL_PushEvent(&event);
        // Without this wait the loop would push event after event, as the watched descriptor stays
        // readable until the host reads it.
        if (!WaitFor(rearm_, stop_)) {
            return;
        }
        // Reading sets the eventfd's count back to zero, so three Rearm calls made before this
        // point allow one new look, not three.
        std::uint64_t count = 0;
        (void)::read(rearm_, &count, sizeof count);
    }
}

} // namespace stardrift
