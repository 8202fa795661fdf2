// WallpaperLock: see WallpaperLock.h. fcntl record locks over the whole file.
#include "app/hosts/WallpaperLock.h"

#include "app/hosts/WallpaperStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace stardrift {

namespace {

struct flock WholeFile() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// A holder that lets go between the refused take and the look is gone: a few more tries.
constexpr int kTries = 8;

} // namespace

WallpaperLock WallpaperLock::Take() {
    Result<std::filesystem::path> dir = MakeWallpaperRuntimeDir();
    if (!dir) {
        return WallpaperLock(Outcome::Unavailable, OwnedFd(), 0, dir.Error());
    }
    const std::filesystem::path path = *dir / "wallpaper.lock";
    // Our private folder: a file already there is one an earlier wallpaper made.
    OwnedFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string why = fd.Get() < 0 ? std::strerror(errno) : "not a regular file";
        return WallpaperLock(Outcome::Unavailable, OwnedFd(), 0, "cannot open " + path.string() + ": " + why);
    }
    for (int attempt = 0; attempt < kTries; ++attempt) {
        struct flock lock = WholeFile();
        if (::fcntl(fd.Get(), F_SETLK, &lock) == 0) {
            // For a person looking at the folder; the kernel's lock is what counts.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd.Get(), 0) == 0) {
                (void)!::pwrite(fd.Get(), pid.data(), pid.size(), 0);
            }
            return WallpaperLock(Outcome::Taken, std::move(fd), 0, {});
        }
        if (errno != EACCES && errno != EAGAIN) {
            return WallpaperLock(Outcome::Unavailable, OwnedFd(), 0,
                                 "cannot lock " + path.string() + ": " + std::strerror(errno));
        }
        struct flock holder = WholeFile();
        if (::fcntl(fd.Get(), F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK) {
            return WallpaperLock(Outcome::Held, OwnedFd(), static_cast<int>(holder.l_pid), {});
        }
    }
    return WallpaperLock(Outcome::Unavailable, OwnedFd(), 0,
                         "cannot lock " + path.string() + ": it is taken and let go again and again");
}

int WallpaperLock::HolderNow() {
    Result<std::filesystem::path> dir = WallpaperRuntimeDir();
    if (!dir || !CheckWallpaperRuntimeDir()) {
        return 0;
    }
    const OwnedFd fd(::open((*dir / "wallpaper.lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct flock holder = WholeFile();
    if (fd.Get() < 0 || ::fcntl(fd.Get(), F_GETLK, &holder) != 0 || holder.l_type == F_UNLCK) {
        return 0;
    }
    return static_cast<int>(holder.l_pid);
}

} // namespace stardrift
