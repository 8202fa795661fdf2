// XvfbWindow: see XvfbWindow.h.
#include "tests/support/XvfbWindow.h"
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

// Runs an X server as a child process and the stardrift executable as its client, and gathers exit
// status, text and images for the window tests. SetUp makes a temporary directory and starts the
// server there; the run helpers then build an argument list and a fresh environment, wait for the
// program to end and read its output back from files in that directory. The helpers share dir,
// display and log, so they need a finished SetUp, and each run replaces the log of the one before.
extern char** environ;

namespace stardrift {
namespace {

using testing::ReadAll;
using testing::RunToEnd;
using testing::Spawn;

} // namespace

std::vector<std::string> KeptEnvironment() {
    std::vector<std::string> env;
    for (const char* keep :
         {"STARDRIFT_ASSETS", "LP_NUM_THREADS", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        // A variable that is not set is left out altogether; one set to nothing is still passed
        // on, as "NAME=".
        if (const char* value = std::getenv(keep)) {
            env.push_back(std::string(keep) + "=" + value);
        }
    }
    return env;
}

std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // With PATH unset the stream is empty, the first getline fails and the search ends with no
    // result.
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        // An empty entry, as in "/usr/bin::/bin", is passed over, since joining it with name would
        // give a path relative to the current directory. The first match in PATH order wins.
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

bool VirtualDisplay::Start(const std::string& xvfb, const std::string& logPath, const std::string& screen) {
    return Launch({xvfb, "-screen", "0", screen, "-nolisten", "tcp"}, logPath);
}

bool VirtualDisplay::StartXorg(const std::string& xorg, const std::string& config,
                               const std::string& logPath) {
    // -noreset keeps the server from resetting when its last client leaves, so several runs can
    // follow each other on one display. Xorg's own log gets a file beside logPath, which takes its
    // standard error.
    return Launch({xorg, "-config", config, "-noreset", "-nolisten", "tcp", "-logfile", logPath + ".xorg"},
                  logPath);
}

// The server inherits the pipe's write end and is told its number through -displayfd; the parent
// reads the chosen display from the other end.
bool VirtualDisplay::Launch(std::vector<std::string> args, const std::string& logPath) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Descriptor 2 is standard error. O_APPEND keeps earlier lines when a test starts a server
    // again with the same log.
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The test's own environment: Xvfb runs xkbcomp from PATH for its keyboard.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    args.insert(args.end(), {"-displayfd", std::to_string(fds[1])});
    pid_ = Spawn(args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end before reading: while it is open, a server
    // that dies without writing would never bring the read to an end of file, and the test would
    // hang.
    close(fds[1]);
    std::string written;
    char buffer[16];
    // The number may come in pieces, so they are joined until a line break is seen. An end of file
    // or an error ends the loop too, and a failed spawn skips it.
    for (ssize_t got = 0; pid_ > 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
        written.append(buffer, static_cast<std::size_t>(got));
        if (written.find('\n') != std::string::npos) {
            break;
        }
    }
    close(fds[0]);
    // Ready: the display's number and a line break, and nothing else.
    if (written.size() < 2 || written.back() != '\n' ||
        written.find_first_not_of("0123456789") != written.size() - 1) {
        // A server that runs but gave no usable number is ended here, so that a failed start
        // leaves no process behind.
        Stop();
        return false;
    }
    // "99" and its line break become ":99", the form DISPLAY takes.
    display_ = ":" + written.substr(0, written.size() - 1);
    return true;
}

void VirtualDisplay::Stop() {
    // Makes a second call do nothing, such as the destructor's after a test's own Stop, so an old
    // process number is never signalled.
    if (pid_ > 0) {
        testing::StopAndWait(pid_);
        pid_ = -1;
        display_.clear();
    }
}

void XvfbWindowTest::SetUp() {
    const std::string xvfb = OnPath("Xvfb");
    if (xvfb.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): no X server to open "
                        "the window on";
    }
    char pattern[] = "/tmp/stardrift-window-XXXXXX";
    // mkdtemp writes the chosen name over the Xs, so pattern has to be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(display.Start(xvfb, (dir / "xvfb.txt").string()))
        << "Xvfb did not start: " << ReadAll(dir / "xvfb.txt");
}

void XvfbWindowTest::TearDown() {
    // dir is still empty when SetUp skipped or could not make it. The server outlives this step:
    // display is a member, stopped when the fixture is destroyed.
    if (!dir.empty()) {
        std::filesystem::remove_all(dir);
    }
}

int XvfbWindowTest::RunWindow(const std::string& script) {
    // --verbose: the tests read the scene's own lines beside the host's.
    return RunOnDisplay({"window", "--size", "540x1170", "--prefs", PrefsPath(), "--verbose"}, script);
}

int XvfbWindowTest::RunOnDisplay(const std::vector<std::string>& args, const std::string& script) {
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the program starts.
    std::ofstream(dir / "script.txt") << script;
    // SDL_VIDEODRIVER: X11 only, so a display that cannot be reached says why rather than falling
    // back to another driver. PATH: an empty folder, so a tapped link starts no browser.
    std::filesystem::create_directories(dir / "no-programs");
    std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11",
                                    "HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string(),
                                    "PATH=" + (dir / "no-programs").string()};
    for (const std::string& kept : KeptEnvironment()) {
        env.push_back(kept);
    }
    std::vector<std::string> argv = {STARDRIFT_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    for (const std::string& more :
         {std::string("--script"), (dir / "script.txt").string(), std::string("--out"), dir.string()}) {
        argv.push_back(more);
    }
    const int status = RunToEnd(argv, env, "/dev/null", (dir / "log.txt").string());
    log = ReadAll(dir / "log.txt");
    if (status != 0) { // what the X server said may be why
        log += "Xvfb " + display.Name() + ":\n" + ReadAll(dir / "xvfb.txt");
    }
    return status;
}

int XvfbWindowTest::RunTool(const std::vector<std::string>& args, std::string& out) {
    std::vector<std::string> argv = {STARDRIFT_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {"HOME=" + dir.string()};
    for (const std::string& kept : KeptEnvironment()) {
        env.push_back(kept);
    }
    const int status = RunToEnd(argv, env, (dir / "tool-out.txt").string(), (dir / "tool-log.txt").string());
    out = ReadAll(dir / "tool-out.txt");
    log = ReadAll(dir / "tool-log.txt");
    return status;
}

// Unlike RunOnDisplay, this passes no script and keeps standard output apart from the log.
int XvfbWindowTest::RunToolOnDisplay(const std::vector<std::string>& args, std::string& out) {
    std::vector<std::string> argv = {STARDRIFT_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11",
                                    "HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()};
    for (const std::string& kept : KeptEnvironment()) {
        env.push_back(kept);
    }
    const int status = RunToEnd(argv, env, (dir / "tool-out.txt").string(), (dir / "tool-log.txt").string());
    out = ReadAll(dir / "tool-out.txt");
    log = ReadAll(dir / "tool-log.txt");
    return status;
}

Result<Image> XvfbWindowTest::Shot(const std::string& name) {
    Result<Image> image = ReadPng((dir / name).string());
    // A read failure passes through unchanged; only an image that was read is measured.
    if (image && (image->width != 540 || image->height != 1170)) {
        return Failure(name + ": expected a 540x1170 shot, found " + std::to_string(image->width) + "x" +
                       std::to_string(image->height));
    }
    return image;
}

} // namespace stardrift
