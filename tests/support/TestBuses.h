// TestBuses: real buses for the session-state tests: a private bus daemon (standing in for the
// system bus or the session bus), mock services on it from python3-dbusmock, and a control
// connection that drives the mocks (adds methods and objects, sets properties, emits signals).
// Each piece stops what it started when it goes. Skips name what is missing.
#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <functional>
#include <string>
#include <vector>

namespace stardrift::testing {

// Why these tests cannot run here (no dbus-daemon, no python3-dbusmock), or empty.
std::string BusTestsSkipReason();

// A dbus-daemon of its own, on a socket in /tmp, with its configuration in a folder of its own
// that goes with it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The address to connect to; empty when the daemon did not start.
    const std::string& Address() const { return address_; }
    // Ends the daemon: every connection to it closes.
    void Stop();

private:
    pid_t pid_ = -1;
    std::string address_;
};

// A python3-dbusmock service on a bus, running until this goes. args follow `-m dbusmock`, e.g.
// {"--template", "logind"} or {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
// "org.freedesktop.ScreenSaver"}; busName is the name it takes, waited for before this returns.
// busFlag is "--system" or "--session"; the mock finds that bus at address.
class MockService {
public:
    MockService(const std::string& address, const char* busFlag, const std::string& busName,
                const std::vector<std::string>& args);
    ~MockService();
    MockService(const MockService&) = delete;
    MockService& operator=(const MockService&) = delete;

    // True once the mock owns its name.
    bool Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A connection of the test's own to a bus, for driving mocks. Every call waits for its reply and
// fails the test (with the error's text) when it gets an error.
class BusControl {
public:
    explicit BusControl(const std::string& address);
    ~BusControl();
    BusControl(const BusControl&) = delete;
    BusControl& operator=(const BusControl&) = delete;

    bool Connected() const { return bus_ != nullptr; }
    bool NameHasOwner(const std::string& name);

    // Calls member of interface at path on destination; append adds the arguments.
    void Call(const std::string& destination, const std::string& path, const std::string& interface,
              const std::string& member, const std::function<void(sd_bus_message*)>& append = {});

    // The mock's own methods (org.freedesktop.DBus.Mock) on the object at path:
    // AddMethod(interface, name, in, out, python code).
    void AddMethod(const std::string& destination, const std::string& path, const std::string& interface,
                   const std::string& name, const std::string& in, const std::string& out,
                   const std::string& code);
    // UpdateProperties(interface, {name: b}): sets it and sends PropertiesChanged.
    void UpdateBool(const std::string& destination, const std::string& path, const std::string& interface,
                    const std::string& name, bool value);
    // EmitSignal(interface, name, "b", [value]).
    void EmitBool(const std::string& destination, const std::string& path, const std::string& interface,
                  const std::string& name, bool value);

private:
    sd_bus* bus_ = nullptr;
};

} // namespace stardrift::testing
