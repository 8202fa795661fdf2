// ChildProcess: see ChildProcess.h.
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace stardrift::testing {

// Starts child processes through posix_spawn, waits for them and reads the text they leave in
// files. Every start goes through Spawn, and a pid greater than 0 stands for a child that must be
// waited for once, since its number can be reused after that. StartedProcesses and SleepingProcess
// keep such pids and note when one is dealt with, so that it is not signalled again. Waiting for
// output polls the file and also looks in /proc, so that a writer which has died ends the wait
// early.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

pid_t StartWithOutput(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& outPath, const std::string& errPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptors 1 and 2 are opened afresh and truncated, so a second start with the
    // same paths loses the first one's output.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = Spawn(args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitForExit(pid_t pid) {
    int status = -1;
    // waitpid would take 0 or -1 for a whole set of children and could reap another helper's, so
    // such a pid never reaches it.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    // A child ended by SIGKILL (9) gives 137, one ended by SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int StopAndWait(pid_t pid, int signal) {
    if (pid <= 0) {
        return -1;
    }
    kill(pid, signal);
    return WaitForExit(pid);
}

int RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::string& outPath, const std::string& errPath) {
    return WaitForExit(StartWithOutput(args, env, outPath, errPath));
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

pid_t StartedProcesses::Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                              const std::filesystem::path& dir, const std::string& name) {
    const pid_t pid =
        StartWithOutput(args, env, (dir / (name + "-out.txt")).string(), (dir / (name + ".txt")).string());
    if (pid > 0) {
        pids_.push_back(pid);
    }
    return pid;
}

void StartedProcesses::Stop(pid_t pid) {
    const auto kept = std::find(pids_.begin(), pids_.end(), pid);
    if (kept == pids_.end()) {
        return;
    }
    // Forgotten before it is reaped, so StopAll cannot later signal a number the system has given
    // to another process.
    pids_.erase(kept);
    StopAndWait(pid);
}

void StartedProcesses::StopAll() {
    while (!pids_.empty()) {
        const pid_t last = pids_.back();
        pids_.pop_back();
        // A stopped process leaves SIGTERM pending until it is continued, and the wait in
        // StopAndWait would then not return.
        kill(last, SIGCONT);
        StopAndWait(last);
    }
}

SleepingProcess::SleepingProcess(const std::filesystem::path& dir, const std::string& name) {
    const std::filesystem::path program = dir / name;
    std::error_code ec;
    std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) {
        pid_ = Spawn({program.string(), "infinity"}, {}, nullptr);
    }
}

void SleepingProcess::End() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        // The destructor calls End again; this keeps it from killing whatever has the pid by then.
        reaped_ = true;
    }
}

void SleepingProcess::EndLeavingZombie() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        siginfo_t info{};
        // WNOWAIT leaves the child waitable. reaped_ stays false, so End still collects it.
        waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
    }
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    // done is asked before the clock is read, so it gets at least one try even with no patience,
    // and one more after each sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

namespace {

// Whether pid has ended but not been waited for: its state in /proc is Z.
bool Zombie(pid_t pid) {
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    // The program's name stands in parentheses and may itself hold spaces or a ')', so the last
    // one counts: in "42 (a) b) Z 1" it is at 8 and the state at 10.
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

} // namespace

bool WaitForText(const std::filesystem::path& path, const std::string& text, int times, pid_t writer) {
    const auto holds = [&] {
        const std::string contents = ReadAll(path);
        int n = 0;
        for (std::size_t at = contents.find(text); at != std::string::npos;
             at = contents.find(text, at + 1)) {
            ++n;
        }
        return n >= times;
    };
    const auto ended = [&] { return writer > 0 && kill(writer, 0) == 0 && Zombie(writer); };
    WaitUntil([&] { return holds() || ended(); });
    // Read once more, because the writer may have added its last lines between the read in holds
    // and the check that it had ended.
    return holds();
}

} // namespace stardrift::testing
