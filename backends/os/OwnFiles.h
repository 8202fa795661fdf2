// OwnFiles: making files where another user might have reached first, without ever writing
// through a link they planted or into a file that is not ours: folders checked to be this
// user's own (and private, where asked) by lstat, and new files created exclusively, never
// through a link. It does not choose where files go; callers do.
// Invariant: nothing here opens an existing file for writing, follows a link, or changes the
// mode of anything but a file it has just created itself.
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>
#include <utility>

namespace stardrift {

// What a folder must allow others.
enum class FolderPrivacy {
    NoOthersWrite, // group and others may not write in it (0755 passes, 0775 and 0777 do not)
    Private,       // group and others may do nothing in it: 0700
};

// Ok when folder is a folder (not a link to one) owned by this process's effective user and as
// private as asked; else one line naming it as what ("the runtime folder /run/x") and what was
// found ("... belongs to user 0, expected this user (1000)", "... is open to others (mode 0755),
// expected 0700", "... does not exist", "... is a link, ...").
Status CheckOwnFolder(const std::filesystem::path& folder, FolderPrivacy privacy,
                      std::string_view what = "folder");

// A file descriptor this owns: closed when it goes. Move-only.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd();

    int Get() const { return fd_; }
    // Closes it now; the system's errno when closing failed (a write that was cached and then
    // refused), else 0.
    int Close();

private:
    int fd_ = -1;
};

// Creates path as a new file open for writing with exactly mode (fchmod, so the umask neither
// narrows nor widens it). Whatever already has that name (a file this program left when it was
// killed, a link someone planted) is unlinked first, never opened: a link's target is left as it
// was. The name is created with O_EXCL | O_NOFOLLOW, so should anything take it again between
// the unlink and the create, the create fails rather than follows it. A failure is one line
// naming path and the system's reason.
Result<OwnedFd> CreateFreshFile(const std::filesystem::path& path, unsigned mode);

} // namespace stardrift
