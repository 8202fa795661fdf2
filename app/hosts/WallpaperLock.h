// WallpaperLock: one desktop wallpaper per user at a time. A POSIX write lock on wallpaper.lock
// in our private runtime folder, taken before the display is opened and held for the whole run;
// the kernel drops it when the process ends, however it ends, so nothing stale can keep a later
// wallpaper out. Two started at the same moment cannot both take it, and the one that loses
// learns the holder's pid from the kernel (F_GETLK), not from a file that may not be written yet.
// Invariant: the process never opens the lock file a second time (closing any descriptor of it
// would drop a POSIX lock).
#pragma once

#include "backends/os/OwnFiles.h"

#include <string>

namespace stardrift {

class WallpaperLock {
public:
    enum class Outcome {
        Taken,       // this process holds it until it ends (or this is destroyed)
        Held,        // another process holds it: Holder() names it
        Unavailable, // no private runtime folder or no lock there: Problem() says why
    };

    // Tries once to take the lock, without waiting. Holds it while the result lives.
    static WallpaperLock Take();
    // The pid of the wallpaper that holds the lock now, or 0 when none does (or the runtime
    // folder is missing or not private). Only for processes that do not take the lock themselves:
    // it opens and closes the file, which would drop a lock this process held.
    static int HolderNow();

    Outcome State() const { return outcome_; }
    // The holder's pid, when Held.
    int Holder() const { return holder_; }
    // Why no lock could be had, when Unavailable: one line naming the folder or file.
    const std::string& Problem() const { return problem_; }

private:
    WallpaperLock(Outcome outcome, OwnedFd fd, int holder, std::string problem)
        : outcome_(outcome), fd_(std::move(fd)), holder_(holder), problem_(std::move(problem)) {}

    Outcome outcome_;
    OwnedFd fd_;
    int holder_ = 0;
    std::string problem_;
};

} // namespace stardrift
