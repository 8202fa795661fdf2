// ChangeSignal: see ChangeSignal.h. POSIX calls, so a failure's errno becomes its reason.
#include "platform/sqlite/ChangeSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace stardrift {

namespace {

// Reads errno at the moment of the call, so it must run straight after the failed call, before a
// close or unlink can overwrite it.
std::string Reason(const std::string& what, const std::filesystem::path& path) {
    return "cannot " + what + " " + path.string() + ": " + std::strerror(errno);
}

} // namespace

std::filesystem::path ChangeSignalPath(const std::filesystem::path& dbPath) {
    const std::filesystem::path folder = dbPath.parent_path();
    // A dbPath of prefs.db gives ./changed, and /data/prefs.db gives /data/changed.
    return (folder.empty() ? std::filesystem::path(".") : folder) / "changed";
}

Status WriteChangeSignal(const std::filesystem::path& signalPath) {
    const std::string pid = std::to_string(::getpid());
    std::filesystem::path temporary = signalPath;
    // Staying in the same folder keeps the rename within one file system, where it is atomic. For
    // process 42, /data/changed is first written as /data/.changed.42.
    temporary.replace_filename("." + signalPath.filename().string() + "." + pid);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failure(Reason("create", temporary));
    }
    // The writer's process id: who committed last, for whoever looks at the folder.
    const std::string text = pid + "\n";
    // A short write counts as a failure too, so a partly written file never reaches the rename.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const std::string writeFailure = written ? std::string() : Reason("write", temporary);
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        return Failure(writeFailure);
    }
    if (std::rename(temporary.c_str(), signalPath.c_str()) != 0) {
        // Composed before the unlink, which may change errno.
        const std::string renameFailure = Reason("rename " + temporary.string() + " to", signalPath);
        ::unlink(temporary.c_str());
        return Failure(renameFailure);
    }
    return {};
}

} // namespace stardrift
