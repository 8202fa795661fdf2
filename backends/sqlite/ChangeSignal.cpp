// ChangeSignal: see ChangeSignal.h. POSIX calls, so a failure's errno becomes its reason.
#include "backends/sqlite/ChangeSignal.h"

#include "backends/os/OwnFiles.h"
#include "backends/os/StardriftProcess.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace stardrift {

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path) {
    return "cannot " + what + " " + path.string() + ": " + std::strerror(errno);
}

std::string TemporaryPrefix(const std::filesystem::path& signalPath) {
    return "." + signalPath.filename().string() + ".";
}

} // namespace

std::filesystem::path ChangeSignalPath(const std::filesystem::path& dbPath) {
    const std::filesystem::path folder = dbPath.parent_path();
    return (folder.empty() ? std::filesystem::path(".") : folder) / "changed";
}

Status WriteChangeSignal(const std::filesystem::path& signalPath) {
    const std::string pid = std::to_string(::getpid());
    std::filesystem::path temporary = signalPath;
    temporary.replace_filename(TemporaryPrefix(signalPath) + pid);
    // Made anew, never opened: the folder may be one that others can write in.
    Result<OwnedFd> fd = CreateFreshFile(temporary, 0600);
    if (!fd) {
        return Failure(fd.Error());
    }
    // The writer's process id: who committed last, for whoever looks at the folder.
    const std::string text = pid + "\n";
    const bool written = ::write(fd->Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const std::string writeFailure = written ? std::string() : Reason("write", temporary);
    fd->Close();
    if (!written) {
        ::unlink(temporary.c_str());
        return Failure(writeFailure);
    }
    if (std::rename(temporary.c_str(), signalPath.c_str()) != 0) {
        const std::string renameFailure = Reason("rename " + temporary.string() + " to", signalPath);
        ::unlink(temporary.c_str());
        return Failure(renameFailure);
    }
    return {};
}

void RemoveStaleChangeSignals(const std::filesystem::path& signalPath) {
    const std::string prefix = TemporaryPrefix(signalPath);
    const int self = static_cast<int>(::getpid());
    std::error_code ec;
    std::filesystem::directory_iterator entries(
        signalPath.parent_path().empty() ? "." : signalPath.parent_path(), ec);
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        const std::string name = entries->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        int pid = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) {
            continue; // not a name a store writes
        }
        // A writer that still runs may be between its create and its rename.
        if (pid == self || ProcessIsStardrift(pid) || ProcessRunsThisProgram(pid)) {
            continue;
        }
        ::unlink(entries->path().c_str());
    }
}

} // namespace stardrift
