// ChangeWatcher: see ChangeWatcher.h.
#include "platform/os/ChangeWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace stardrift {

// Watches the folder rather than the file, because a rename puts a new file under the name and a
// watch on the old one would not follow it. A file written in place raises no event here.
Result<std::unique_ptr<ChangeWatcher>> ChangeWatcher::Create(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return Failure("cannot watch " + folder.string() + " for " + file.filename().string() +
                       ": inotify_init1 failed: " + std::strerror(errno));
    }
    if (::inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_ONLYDIR) < 0) {
        // Copied before close, which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::close(fd);
        return Failure("cannot watch " + folder.string() + " for " + file.filename().string() + ": " + why);
    }
    // The new object takes over the descriptor and closes it in its destructor.
    return std::unique_ptr<ChangeWatcher>(new ChangeWatcher(fd, file.filename().string()));
}

ChangeWatcher::~ChangeWatcher() {
    ::close(fd_);
}

// Goes on reading after a match, since events left in the queue would keep Fd() readable and wake
// the host again.
bool ChangeWatcher::Drain() {
    // Room for many events at once; the kernel never splits one across reads.
    alignas(inotify_event) char buffer[4096];
    bool arrived = false;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return arrived; // EAGAIN: drained
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name is padded with NULs to the event's length, so it ends at the first.
            const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
            // An overflow event carries no name, so it has to be recognised by its mask.
            if ((event->mask & IN_Q_OVERFLOW) != 0 || name == name_) {
                arrived = true;
            }
            // Events vary in length: len counts the name with its padding and is 0 when there is
            // no name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace stardrift
