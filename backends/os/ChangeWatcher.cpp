// ChangeWatcher: see ChangeWatcher.h.
#include "backends/os/ChangeWatcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace stardrift {

namespace {

// The folder gone from under its watch (removed, moved away, or the watch dropped).
constexpr std::uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
constexpr std::uint32_t kFolderMask = IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kAboveMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The folder's own removal is only reported once nothing holds it (a store's files open in it
// hold it until they close): its parent hears the name go at once.
constexpr std::uint32_t kParentMask = IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR;

bool IsFolder(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

Result<std::unique_ptr<ChangeWatcher>> ChangeWatcher::Create(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return Failure("cannot watch " + folder.string() + " for " + file.filename().string() +
                       ": inotify_init1 failed: " + std::strerror(errno));
    }
    const int wd = ::inotify_add_watch(fd, folder.c_str(), kFolderMask);
    if (wd < 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return Failure("cannot watch " + folder.string() + " for " + file.filename().string() + ": " + why);
    }
    // Absolute, so the way back is walked from a real root.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec).lexically_normal();
    if (ec) {
        absolute = folder;
    }
    if (!absolute.has_filename() && absolute.has_relative_path()) {
        absolute = absolute.parent_path(); // "/a/b/" from a trailing separator
    }
    const int parentWd = absolute.has_relative_path()
                             ? ::inotify_add_watch(fd, absolute.parent_path().c_str(), kParentMask)
                             : -1;
    return std::unique_ptr<ChangeWatcher>(
        new ChangeWatcher(fd, wd, parentWd, absolute, file.filename().string()));
}

ChangeWatcher::~ChangeWatcher() {
    ::close(fd_);
}

bool ChangeWatcher::WatchNearest() {
    // Each pass steps down one folder, or finds one more gone: bounded by the path's depth,
    // with room for a few races against whoever makes and removes them.
    for (int pass = 0; pass < 256; ++pass) {
        std::filesystem::path nearest = folder_;
        std::string next;
        while (!IsFolder(nearest) && nearest.has_relative_path()) {
            next = nearest.filename().string();
            nearest = nearest.parent_path();
        }
        for (int* wd : {&wd_, &parentWd_}) {
            if (*wd >= 0) {
                ::inotify_rm_watch(fd_, *wd); // its IN_IGNORED names a watch no longer ours: passed over
                *wd = -1;
            }
        }
        wd_ = ::inotify_add_watch(fd_, nearest.c_str(), nearest == folder_ ? kFolderMask : kAboveMask);
        watched_ = nearest;
        awaited_ = next;
        if (wd_ < 0) {
            continue; // gone again before the watch took
        }
        if (nearest == folder_ && folder_.has_relative_path()) {
            parentWd_ = ::inotify_add_watch(fd_, folder_.parent_path().c_str(), kParentMask);
        }
        if (nearest == folder_ || !IsFolder(nearest / next)) {
            return nearest == folder_;
        }
        // The next step arrived before the watch took: go on down.
    }
    return false;
}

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
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The name is padded with NULs to the event's length, so it ends at the first.
            const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
            const bool overflow = (event->mask & IN_Q_OVERFLOW) != 0;
            const bool fromParent = !overflow && event->wd == parentWd_ && parentWd_ >= 0;
            if (!overflow && !fromParent && event->wd != wd_) {
                continue; // a watch given up already
            }
            if (fromParent && name != folder_.filename().string()) {
                continue; // another name beside the folder
            }
            const bool present = FolderPresent();
            // Dropped events may have held the folder's removal: then it is not there.
            const bool gone =
                overflow ? present && !IsFolder(folder_) : fromParent || (event->mask & kGone) != 0;
            if (present && !gone) {
                arrived = arrived || overflow || name == name_;
                continue;
            }
            // The folder went, or a step on the way back may have arrived: look again.
            if (!present && !gone && !overflow && name != awaited_) {
                continue;
            }
            if (present && gone) {
                ++losses_;
            }
            if (WatchNearest() && (gone || !present)) {
                ++returns_; // made again before this look, or found on the way back down
                arrived = true;
            }
        }
    }
}

} // namespace stardrift
