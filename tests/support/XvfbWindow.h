// XvfbWindow: what a test of the real window needs — a virtual X server (Xvfb) on a free display
// and a fixture that runs the stardrift executable on it, or without it for the headless and
// settings commands, in a temporary directory of its own. Shared by the window tests so each
// starts its server and its runs the same way.
#pragma once

#include "backends/headless/Png.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace stardrift {

// The program named, found on PATH; empty when it is not there.
std::string OnPath(const std::string& name);

// What every run of stardrift keeps from the test's environment (assets, GL threads, sanitizers),
// as NAME=VALUE.
std::vector<std::string> KeptEnvironment();

// A virtual X server on a free display, stopped when this goes. Xvfb chooses the display itself
// (-displayfd without a number: it tries each until it can listen, so two runs at once never
// pick the same) and writes the number to a pipe once it accepts clients, so the test waits for
// readiness, not a time.
class VirtualDisplay {
public:
    // Xvfb's own lines go to logPath; screen is Xvfb's WxHxDEPTH. False: it did not start (the
    // log says why).
    bool Start(const std::string& xvfb, const std::string& logPath,
               const std::string& screen = "1440x3120x24");
    // Xorg with config (the dummy driver's, for RandR monitors Xvfb cannot make); as Start.
    bool StartXorg(const std::string& xorg, const std::string& config, const std::string& logPath);
    ~VirtualDisplay() { Stop(); }
    const std::string& Name() const { return display_; }
    // Ends the server (SIGTERM) and waits for it: every client's connection is gone after, and
    // Name is empty until the next Start.
    void Stop();

private:
    bool Launch(std::vector<std::string> args, const std::string& logPath);
    pid_t pid_ = -1;
    std::string display_;
};

// Skips, saying why, where Xvfb is not installed; otherwise each test has its own server and
// directory (dir), both gone after it.
class XvfbWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `stardrift window --size 540x1170 --verbose` with script, --out dir and --prefs prefs.db; returns
    // its exit status, its standard error in log (with Xvfb's lines when it failed).
    int RunWindow(const std::string& script);
    // Runs stardrift with args on the display, then --script (script) and --out dir; returns as
    // RunWindow does.
    int RunOnDisplay(const std::vector<std::string>& args, const std::string& script);
    // Runs stardrift with args and no display; returns its exit status, what it wrote to standard
    // output (out) and standard error (log).
    int RunTool(const std::vector<std::string>& args, std::string& out);
    // RunTool on the display.
    int RunToolOnDisplay(const std::vector<std::string>& args, std::string& out);
    // The shot written as dir/name, 540x1170; a failure names the file when it cannot be read.
    Result<Image> Shot(const std::string& name);
    std::string PrefsPath() const { return (dir / "prefs.db").string(); }

    VirtualDisplay display;
    std::filesystem::path dir;
    std::string log;
};

} // namespace stardrift
