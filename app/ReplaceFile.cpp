// Write-and-rename of a whole file. See ReplaceFile.h.
#include "app/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace stardrift {

namespace {

// Writes all of text to fd; false with errno set when the system refuses.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

Status ReplaceFile(const std::filesystem::path& path, std::string_view text, unsigned mode) {
    const std::filesystem::path temporary =
        path.parent_path() / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return Failure("cannot write " + temporary.string() + ": " + std::strerror(errno));
    }
    // fchmod: the umask must not narrow what readers need (nor widen it, as open never does).
    bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text);
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return Failure("cannot write " + temporary.string() + ": " + std::strerror(error));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return Failure("cannot replace " + path.string() + ": " + std::strerror(error));
    }
    return {};
}

} // namespace stardrift
