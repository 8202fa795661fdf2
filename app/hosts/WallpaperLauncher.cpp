// Starting the desktop wallpaper from the settings window: the decision, the detached spawn and
// its one line. See WallpaperLauncher.h.
#include "app/hosts/WallpaperLauncher.h"

#include "app/hosts/WallpaperLock.h"
#include "app/hosts/WallpaperStatus.h"
#include "backends/os/OwnFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace stardrift {

namespace {

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        text += (text.empty() ? "" : " ") + w;
    }
    return text;
}

std::string Absolute(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

constexpr std::string_view kFollows = "; it follows the settings by itself";

// What the wallpaper gets instead of the window's: a fresh signal state (the window's blocked or
// ignored signals would otherwise outlive it there, SIGTERM among them).
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attr_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2}) {
            sigaddset(&defaults, sig);
        }
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

// Standard input and output on /dev/null, standard error to errFd (/dev/null without one),
// nothing else of the window's open (its X connection, its store), and / as the folder, so it
// holds no mount point busy.
class SpawnActions {
public:
    explicit SpawnActions(int errFd) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        if (errFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, errFd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        posix_spawn_file_actions_addchdir_np(&actions_, "/");
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

WallpaperLauncher::WallpaperLauncher(Mode mode, Result<std::filesystem::path> program,
                                     const std::string& prefs, std::string host, Log& log)
    : mode_(mode), program_(std::move(program)), prefs_(Absolute(prefs)), host_(std::move(host)), log_(log) {}

WallpaperLauncher::~WallpaperLauncher() {
    StartedOneRuns(); // reaps it if it has ended
}

std::vector<std::string> WallpaperLauncher::Command() const {
    std::vector<std::string> command = {program_ ? program_->string() : std::string("stardrift"), "wallpaper",
                                        "--verbose"};
    if (!prefs_.empty()) {
        command.push_back("--prefs");
        command.push_back(prefs_);
    }
    return command;
}

pid_t WallpaperLauncher::StartUnlessRunning() {
    if (StartedOneRuns()) {
        Line("the desktop wallpaper already runs (pid " + std::to_string(started_) + ", started from here)" +
             std::string(kFollows));
        return -1;
    }
    if (Result<WallpaperStatus> status = ReadWallpaperStatus(); status && ProcessIsStardrift(status->pid)) {
        Line("the desktop wallpaper already runs (pid " + std::to_string(status->pid) + ")" +
             std::string(kFollows));
        return -1;
    }
    // One started elsewhere that has not written its status yet (or whose file is damaged) still
    // holds the lock: a second would only refuse, after its log had replaced the first's.
    if (const int holder = WallpaperLock::HolderNow(); holder > 0) {
        Line("the desktop wallpaper already runs (pid " + std::to_string(holder) + ")" +
             std::string(kFollows));
        return -1;
    }
    if (!program_) {
        Line("cannot start the desktop wallpaper: " + program_.Error());
        return -1;
    }
    if (mode_ == Mode::LogOnly) {
        Line("would start the desktop wallpaper: " + Joined(Command()));
        return -1;
    }
    return Spawn();
}

bool WallpaperLauncher::StartedOneRuns() {
    if (started_ <= 0) {
        return false;
    }
    if (::waitpid(started_, nullptr, WNOHANG) == 0) {
        return true;
    }
    started_ = -1; // reaped now, or not ours to wait for any more
    return false;
}

pid_t WallpaperLauncher::Spawn() {
    // The log is begun anew, never opened: a link planted at its name is not followed.
    OwnedFd log;
    std::string messages;
    if (Result<std::filesystem::path> dir = MakeWallpaperRuntimeDir()) {
        const std::filesystem::path logPath = *dir / "wallpaper.log";
        if (Result<OwnedFd> made = CreateFreshFile(logPath, 0600)) {
            log = std::move(*made);
            messages = "its messages go to " + logPath.string();
        } else {
            messages = "its messages are lost: " + made.Error();
        }
    } else {
        messages = "its messages are lost: " + dir.Error();
    }
    const std::vector<std::string> command = Command();
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const SpawnActions actions(log.Get());
    const SpawnAttributes attributes;
    pid_t pid = -1;
    const int error =
        ::posix_spawn(&pid, command[0].c_str(), actions.Get(), attributes.Get(), argv.data(), environ);
    if (error != 0) {
        Line("cannot start the desktop wallpaper: " + Joined(command) + ": " + std::strerror(error));
        return -1;
    }
    started_ = pid;
    Line("started the desktop wallpaper: " + Joined(command) + " (pid " + std::to_string(pid) + "; " +
         messages + ")");
    return pid;
}

void WallpaperLauncher::Line(const std::string& text) const {
    HostLine(log_, host_ + ": " + text);
}

} // namespace stardrift
