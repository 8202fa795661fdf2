// StardriftProcess: see StardriftProcess.h. /proc/PID/exe, or /proc/PID/cmdline where the link
// may not be read.
#include "backends/os/StardriftProcess.h"

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace stardrift {

namespace {

// A program replaced on disk while it runs (a rebuild, an upgrade) reads as "... (deleted)".
std::string WithoutDeleted(std::string path) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
        path.resize(path.size() - kDeleted.size());
    }
    return path;
}

bool NamesStardrift(const std::string& path) {
    const std::string file = WithoutDeleted(path);
    return !file.empty() && std::filesystem::path(file).filename() == "stardrift";
}

bool Exists(int pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The process's executable; none when it has ended (a zombie has none any more) or when it is
// not ours to read (denied is then true).
std::optional<std::string> Executable(int pid, bool& denied) {
    std::error_code ec;
    const std::filesystem::path exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    denied = ec == std::errc::permission_denied;
    if (ec) {
        return std::nullopt;
    }
    return exe.string();
}

} // namespace

ProcessKind WhatRunsOn(int pid) {
    if (!Exists(pid)) {
        return ProcessKind::Ended;
    }
    bool denied = false;
    if (const std::optional<std::string> exe = Executable(pid, denied)) {
        return NamesStardrift(*exe) ? ProcessKind::Stardrift : ProcessKind::Other;
    }
    if (!denied) {
        return ProcessKind::Ended; // gone since, or ended and not yet reaped
    }
    // Another user's process: its first argument is all there is to go by.
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    return NamesStardrift(first) ? ProcessKind::Stardrift : ProcessKind::Other;
}

bool ProcessIsStardrift(int pid) {
    return WhatRunsOn(pid) == ProcessKind::Stardrift;
}

bool ProcessRunsThisProgram(int pid) {
    if (!Exists(pid)) {
        return false;
    }
    bool denied = false;
    const std::optional<std::string> theirs = Executable(pid, denied);
    std::error_code ec;
    const std::filesystem::path mine = std::filesystem::read_symlink("/proc/self/exe", ec);
    return theirs && !ec && WithoutDeleted(*theirs) == WithoutDeleted(mine.string());
}

} // namespace stardrift
