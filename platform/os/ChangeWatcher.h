// ChangeWatcher: a Linux inotify watch on one folder for one file name being renamed into it:
// the signal another process leaves after it saved (the store's "changed" file). It only says
// that the name arrived; what changed is for the caller to find out. Owns one nonblocking,
// close-on-exec inotify descriptor and never blocks, sleeps or starts a thread: the host waits on
// Fd() in its own poll (or a thread of its own blocks on it) and calls Drain when it is readable.
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <memory>
#include <string>

namespace stardrift {

class ChangeWatcher {
public:
    // Watches file's folder (the current directory for a bare name) for file being renamed in
    // (IN_MOVED_TO). The folder must exist; the file need not. A failure is one line naming the
    // folder and the system's reason.
    static Result<std::unique_ptr<ChangeWatcher>> Create(const std::filesystem::path& file);
    ~ChangeWatcher();
    ChangeWatcher(const ChangeWatcher&) = delete;
    ChangeWatcher& operator=(const ChangeWatcher&) = delete;

    // Readable (POLLIN) while events wait to be drained. Owned: closed with this.
    int Fd() const { return fd_; }
    // Reads every pending event without blocking. True when one was the watched name arriving,
    // or when the kernel's queue overflowed (an arrival may be among the events it dropped);
    // false when nothing was pending or only other names arrived.
    bool Drain();

private:
    ChangeWatcher(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    int fd_;
    std::string name_;
};

} // namespace stardrift
