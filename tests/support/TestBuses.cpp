// TestBuses: see TestBuses.h.
#include "tests/support/TestBuses.h"

#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Gives a test a message bus of its own, python-dbusmock services to put on it and a connection to
// steer them. PrivateBus starts the daemon and reads its address from a pipe; that address is what
// MockService and BusControl are built from. MockService polls through a BusControl of its own
// until the service's name has an owner. The constructors do not report a failed start themselves,
// so a test has to look at the resulting state, while Call records gtest failures.
extern char** environ;

namespace stardrift::testing {
namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
// Debian's own interpreter, where python3-dbusmock is installed (not a python3 first on PATH).
constexpr const char* kPython = "/usr/bin/python3";
// The bus's configuration (tests/support/private-bus.conf), shared with the benchmarks.
constexpr const char* kBusConfig = STARDRIFT_BUS_CONFIG;
// How long a daemon or a mock may take to come up before the test gives up on it.
constexpr auto kStartBound = std::chrono::seconds(20);

// Copies the environment afresh at each call, so a variable the test has set by then reaches the
// child.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

} // namespace

// An empty result means the tests can run. The module is really imported, since an interpreter
// being present says nothing about its packages.
std::string BusTestsSkipReason() {
    if (access(kDaemon, X_OK) != 0) {
        return std::string(kDaemon) + " is missing (Debian's package dbus-daemon)";
    }
    const int status =
        RunToEnd({kPython, "-c", "import dbusmock"}, EnvironmentWith({}), "/dev/null", "/dev/null");
    if (status != 0) {
        return std::string(kPython) + " cannot import dbusmock (Debian's package python3-dbusmock)";
    }
    return "";
}

PrivateBus::PrivateBus() {
    int out[2];
    // Both ends close on exec; the copy that dup2 puts on descriptor 1 does not inherit that flag,
    // so the daemon keeps just its standard output.
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0); // its notes on fd limits
    // With --nofork the daemon stays the process that was spawned, so pid_ is the one Stop has to
    // end.
    pid_ = Spawn({kDaemon, std::string("--config-file=") + kBusConfig, "--nofork", "--print-address"},
                 EnvironmentWith({}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, a daemon that died early would never show as end of
    // file, and the loop would run to its deadline.
    close(out[1]);
    // The daemon prints its address as one line once it listens.
    const auto until = std::chrono::steady_clock::now() + kStartBound;
    std::string line;
    while (pid_ > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        // Waits at most 100 ms, so the deadline is looked at again even when the daemon stays
        // silent.
        pollfd fd{out[0], POLLIN, 0};
        if (::poll(&fd, 1, 100) > 0) {
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            // A read may bring only part of the line; the pieces are joined until the newline
            // arrives.
            line.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(out[0]);
    // Without a newline the address may be cut short, so it is dropped and address_ is not set.
    if (const std::size_t end = line.find('\n'); end != std::string::npos) {
        address_ = line.substr(0, end);
    }
}

PrivateBus::~PrivateBus() {
    Stop();
}

// Can be called before the destructor, which calls it again: the reset keeps a reaped pid from
// being used twice.
void PrivateBus::Stop() {
    StopAndWait(pid_);
    pid_ = -1;
}

MockService::MockService(const std::string& address, const char* busFlag, const std::string& busName,
                         const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kPython, "-m", "dbusmock", busFlag};
    argv.insert(argv.end(), args.begin(), args.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn(
        argv, EnvironmentWith({"DBUS_SYSTEM_BUS_ADDRESS=" + address, "DBUS_SESSION_BUS_ADDRESS=" + address}),
        &actions);
    posix_spawn_file_actions_destroy(&actions);
    BusControl control(address);
    const auto until = std::chrono::steady_clock::now() + kStartBound;
    // Ends on the first of four things: the name is owned, the mock exits, there is no connection,
    // or 20 s pass. Only the first sets ready_.
    while (pid_ > 0 && control.Connected() && std::chrono::steady_clock::now() < until) {
        if (control.NameHasOwner(busName)) {
            ready_ = true;
            break;
        }
        // With WNOHANG this returns the pid only if the mock has ended, and reaps it; the pid is
        // then forgotten so the destructor does not wait for it again.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1; // it gave up
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

MockService::~MockService() {
    StopAndWait(pid_);
}

BusControl::BusControl(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) {
        return;
    }
    // Being a bus client makes sd-bus register with the daemon on start, which ordinary method
    // calls through a bus need.
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        // bus_ is not set yet, so the destructor would not release this connection.
        sd_bus_unref(bus);
        return;
    }
    bus_ = bus;
}

BusControl::~BusControl() {
    if (bus_ != nullptr) {
        sd_bus_flush_close_unref(bus_);
    }
}

// A failed call leaves has at 0 and reads as "no owner", so a polling caller simply tries again.
// has is an int because sd-bus stores a D-Bus boolean as one.
bool BusControl::NameHasOwner(const std::string& name) {
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C99 compound literal
    sd_bus_message* reply = nullptr;
    int has = 0;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", name.c_str()) >= 0) {
        sd_bus_message_read_basic(reply, 'b', &has);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return has != 0;
}

void BusControl::Call(const std::string& destination, const std::string& path, const std::string& interface,
                      const std::string& member, const std::function<void(sd_bus_message*)>& append) {
    ASSERT_NE(bus_, nullptr) << "no control connection";
    sd_bus_message* m = nullptr;
    ASSERT_GE(sd_bus_message_new_method_call(bus_, &m, destination.c_str(), path.c_str(), interface.c_str(),
                                             member.c_str()),
              0);
    // Arguments go in after the header and before sending; an empty append sends a call without
    // any.
    if (append) {
        append(m);
    }
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C99 compound literal
    sd_bus_message* reply = nullptr;
    // The limit is in microseconds: 10 s.
    const int r = sd_bus_call(bus_, m, 10'000'000, &error, &reply);
    // EXPECT, not ASSERT: an early return here would skip the releases below.
    EXPECT_GE(r, 0) << interface << "." << member << " on " << destination << path << ": "
                    << (error.message != nullptr ? error.message : std::strerror(-r));
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
}

// code is the Python source that the mock runs when the added method is called.
void BusControl::AddMethod(const std::string& destination, const std::string& path,
                           const std::string& interface, const std::string& name, const std::string& in,
                           const std::string& out, const std::string& code) {
    Call(destination, path, "org.freedesktop.DBus.Mock", "AddMethod", [&](sd_bus_message* m) {
        sd_bus_message_append(m, "sssss", interface.c_str(), name.c_str(), in.c_str(), out.c_str(),
                              code.c_str());
    });
}

void BusControl::UpdateBool(const std::string& destination, const std::string& path,
                            const std::string& interface, const std::string& name, bool value) {
    Call(destination, path, "org.freedesktop.DBus.Mock", "UpdateProperties", [&](sd_bus_message* m) {
        // After the interface comes the number of entries, 1, then the entry's key, its variant's
        // type and its value. The value is passed as int, the width sd-bus reads for "b".
        sd_bus_message_append(m, "sa{sv}", interface.c_str(), 1, name.c_str(), "b", static_cast<int>(value));
    });
}

void BusControl::EmitBool(const std::string& destination, const std::string& path,
                          const std::string& interface, const std::string& name, bool value) {
    Call(destination, path, "org.freedesktop.DBus.Mock", "EmitSignal", [&](sd_bus_message* m) {
        // The first "b" is the signal's own signature; then come the array's length, 1, and the
        // single variant as type and value. For true the tail is "b", 1, "b", 1.
        sd_bus_message_append(m, "sssav", interface.c_str(), name.c_str(), "b", 1, "b",
                              static_cast<int>(value));
    });
}

} // namespace stardrift::testing
