// Child processes for tests that run programs: start one, run one to its end with its output in
// files, stop one and wait for it, the helpers a fixture started (stopped by their own ids at its
// end), and a sleeping stand-in whose executable has the name a test needs (a "stardrift", or
// another program's), so liveness checks can be judged against a real process table.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace stardrift::testing {

// Starts args[0] (a path) with args and exactly env; the pid, or -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions);

// Starts args with env, standard output and error to the files named; the pid, or -1 when it
// could not start. The caller waits for it (WaitForExit).
pid_t StartWithOutput(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& outPath, const std::string& errPath);

// The exit status of pid once it ends, or 128 + the signal that ended it, or -1.
int WaitForExit(pid_t pid);

// Sends signal to pid and waits for it to end: its exit status as WaitForExit gives it. A pid of
// 0 or less is no process: nothing is sent (kill would take it for a group) and the result is -1.
int StopAndWait(pid_t pid, int signal = SIGTERM);

// Runs args with env, standard output and error to the files named; the exit status, or
// 128 + the signal that ended it, or -1 when it could not start.
int RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::string& outPath, const std::string& errPath);

// The whole file; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// Asks done every 20 ms until it says true (then true) or patience has passed (then false).
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds patience = std::chrono::seconds(60));

// Waits (as WaitUntil) until the file at path holds text at least times over, or until writer (a
// child not yet waited for) has ended, when the file is final; whether the file holds it.
bool WaitForText(const std::filesystem::path& path, const std::string& text, int times, pid_t writer);

// The helper processes a test fixture starts (servers, window managers, windows), each stopped by
// its own id: StopAll at the end, or at the latest when this goes. Single-threaded, as fixtures are.
class StartedProcesses {
public:
    StartedProcesses() = default;
    ~StartedProcesses() { StopAll(); }
    StartedProcesses(const StartedProcesses&) = delete;
    StartedProcesses& operator=(const StartedProcesses&) = delete;

    // Starts args with exactly env, standard output to dir/NAME-out.txt and error to dir/NAME.txt,
    // and keeps it to be stopped; its pid, or -1 (nothing kept) when it could not start.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const std::filesystem::path& dir, const std::string& name);
    // Stops pid now (SIGTERM, waiting for its end) and forgets it; one not started here is left alone.
    void Stop(pid_t pid);
    // Stops every one kept, the last started first, each continued before its SIGTERM so one a
    // test stopped (SIGSTOP) ends too; waits for each.
    void StopAll();
    // The first one started and still kept, or -1.
    pid_t First() const { return pids_.empty() ? -1 : pids_.front(); }

private:
    std::vector<pid_t> pids_;
};

// A copy of sleep(1) at dir/name, running until End() or until this goes out of scope, when it
// is killed and reaped. Pid() is -1 when it could not start.
class SleepingProcess {
public:
    SleepingProcess(const std::filesystem::path& dir, const std::string& name);
    ~SleepingProcess() { End(); }
    SleepingProcess(const SleepingProcess&) = delete;
    SleepingProcess& operator=(const SleepingProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Kills and reaps it: afterwards its pid names no process (until the system reuses it).
    void End();
    // Kills it and waits until it has ended without reaping it: a zombie, still in the process
    // table but no longer running anything.
    void EndLeavingZombie();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

} // namespace stardrift::testing
