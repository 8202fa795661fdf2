// Write-and-rename of a whole file. See ReplaceFile.h.
#include "app/ReplaceFile.h"

#include "backends/os/OwnFiles.h"

#include <cerrno>
#include <cstring>
#include <string>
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
    // Made anew, never opened: a link planted at the name is removed, its target left alone.
    Result<OwnedFd> fd = CreateFreshFile(temporary, mode);
    if (!fd) {
        return Failure(fd.Error());
    }
    bool written = WriteAll(fd->Get(), text);
    int error = errno;
    if (const int closed = fd->Close(); closed != 0 && written) {
        written = false;
        error = closed;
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
