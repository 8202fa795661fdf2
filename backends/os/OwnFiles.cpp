// OwnFiles: see OwnFiles.h. POSIX calls, so each failure's errno becomes its reason.
#include "backends/os/OwnFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace stardrift {

namespace {

std::string ModeText(mode_t mode) {
    // The mask drops the file type bits, so a folder's 040755 prints as 0755; four octal digits
    // and the NUL fit in eight chars.
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(mode & 07777));
    return text.data();
}

} // namespace

Status CheckOwnFolder(const std::filesystem::path& folder, FolderPrivacy privacy, std::string_view what) {
    const std::string named = "the " + std::string(what) + " " + folder.string();
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        // Saved first, since building the message may change errno.
        const int error = errno;
        return Failure(error == ENOENT ? named + " does not exist"
                                       : "cannot look at " + named + ": " + std::strerror(error));
    }
    if (S_ISLNK(st.st_mode)) {
        return Failure(named + " is a link, expected a folder of this user's own");
    }
    if (!S_ISDIR(st.st_mode)) {
        return Failure(named + " is not a folder");
    }
    if (st.st_uid != ::geteuid()) {
        return Failure(named + " belongs to user " + std::to_string(st.st_uid) + ", expected this user (" +
                       std::to_string(::geteuid()) + ")");
    }
    const bool only = privacy == FolderPrivacy::Private;
    // 077 catches each group or other permission, 022 only their write bits. Mode 0750 therefore
    // passes NoOthersWrite but fails Private, because 0750 & 077 leaves 050.
    if ((st.st_mode & (only ? 077 : 022)) != 0) {
        return Failure(named + " is open to others (mode " + ModeText(st.st_mode) + "), expected " +
                       (only ? "0700" : "no write for group or others"));
    }
    return {};
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    // Without this check a self-move would close the very descriptor it should keep.
    if (this != &other) {
        Close();
        // The source is left at -1, so its destructor closes nothing.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OwnedFd::~OwnedFd() {
    Close();
}

int OwnedFd::Close() {
    if (fd_ < 0) {
        return 0;
    }
    // fd_ becomes -1 before the result is known, so a failed close is not tried again: Linux has
    // normally released the number by then, and another open may have taken it.
    const int closed = ::close(std::exchange(fd_, -1));
    return closed == 0 ? 0 : errno;
}

Result<OwnedFd> CreateFreshFile(const std::filesystem::path& path, unsigned mode) {
    // ENOENT only means there was nothing to remove. Other failures end here, such as path naming
    // a folder, which unlink refuses.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return Failure("cannot remove the old " + path.string() + ": " + std::strerror(errno));
    }
    OwnedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777));
    if (fd.Get() < 0) {
        return Failure("cannot create " + path.string() + ": " + std::strerror(errno));
    }
    // Set through the descriptor, not the path, so it reaches the created file even if the name
    // has since changed hands.
    if (::fchmod(fd.Get(), static_cast<mode_t>(mode & 0777)) != 0) {
        // Copied before unlink can overwrite errno; fd closes itself on return.
        const std::string why = std::strerror(errno);
        ::unlink(path.c_str());
        return Failure("cannot set the mode of " + path.string() + ": " + why);
    }
    return fd;
}

} // namespace stardrift
