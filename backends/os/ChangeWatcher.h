// ChangeWatcher: a Linux inotify watch on one folder for one file name being renamed into it:
// the signal another process leaves after it saved (the store's "changed" file). It only says
// that the name arrived; what changed is for the caller to find out. Owns one nonblocking,
// close-on-exec inotify descriptor and never blocks, sleeps or starts a thread: the host waits on
// Fd() in its own poll (or a thread of its own blocks on it) and calls Drain when it is readable.
// When the folder is removed or moved away (its parent hears the name go), it watches the nearest folder
// above that still exists for the way back, step by step, on the same descriptor, and watches the folder
// again once it is there: the caller counts the losses and returns (Losses, Returns).
#pragma once

#include "platform/Result.h"

#include <cstdint>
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

    // Readable (POLLIN) while events wait to be drained. Owned: closed with this; the same
    // descriptor for the watcher's whole life, whatever it watches.
    int Fd() const { return fd_; }
    // Reads every pending event without blocking. True when one was the watched name arriving,
    // when the kernel's queue overflowed (an arrival may be among the events it dropped), or when
    // the folder came back (it may hold a new file already); false when nothing was pending or
    // only other names arrived.
    bool Drain();

    // Whether the folder itself is watched now (false from its removal until it is back).
    bool FolderPresent() const { return watched_ == folder_; }
    // How often Drain found the folder removed or moved away, and found it back, so far.
    std::uint64_t Losses() const { return losses_; }
    std::uint64_t Returns() const { return returns_; }

private:
    ChangeWatcher(int fd, int wd, int parentWd, std::filesystem::path folder, std::string name)
        : fd_(fd), wd_(wd), parentWd_(parentWd), folder_(folder), watched_(std::move(folder)),
          name_(std::move(name)) {}
    // Watches the folder when it exists, else the nearest folder above it that does, for the
    // next step down arriving. True when that is the folder itself.
    bool WatchNearest();

    int fd_;
    int wd_;       // the folder, or the nearest folder above it while it is gone
    int parentWd_; // the folder's parent, for the folder's name going, while it is there
    std::filesystem::path folder_;
    std::filesystem::path watched_; // folder_, or a folder above it
    std::string name_;
    std::string awaited_; // the name under watched_ that leads down to folder_
    std::uint64_t losses_ = 0;
    std::uint64_t returns_ = 0;
};

} // namespace stardrift
