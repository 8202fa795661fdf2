// ScriptRunner: what every host that takes a script shares: reading and parsing the file, and
// running its commands as they fall due, setting the shots aside for after the frame. The
// commands themselves run in ScriptExecutor; the host keeps its own clocks and frame loop.
#pragma once

#include "app/script/Script.h"
#include "app/script/ScriptExecutor.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

// A script is written by hand: a file far larger is a mistake (or /dev/zero), never a script.
inline constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;

// The file of examples that a script path given on the command line stands for, so that the
// README's `--script examples/demo.txt` runs from any folder: for a relative path without ".."
// that names nothing from the working folder, examples / path, with a first "examples/" dropped
// (examples/demo.txt and demo.txt are both examples / "demo.txt"). Empty when path is read as
// given: absolute, with a "..", or naming something here (even what cannot be read, so the
// refusal is about what the user named).
std::filesystem::path ExampleFor(const std::string& path, const std::filesystem::path& examples);

// Reads and parses the script at path, or at ExampleFor(path, examples) when that is a file: then
// one line on log says so ("HOST: reading the example FILE for PATH"). A regular file of at most
// kMaxScriptBytes, read before anything runs. The failure is the whole line to log: "HOST: cannot
// read PATH" (host names the host, as "headless") when there is no such file, with ", nor the
// example FILE" after it when one was looked for, "HOST: cannot read PATH: WHY" when it is no
// regular file, too large or unreadable, or "script PATH: line N: WHY" (PATH the file read).
Result<std::vector<TimedCommand>> LoadScript(const std::string& path, std::string_view host,
                                             const std::filesystem::path& examples, Log& log);

class ScriptRunner {
public:
    ScriptRunner(std::vector<TimedCommand> script, ScriptExecutor& executor)
        : script_(std::move(script)), executor_(executor) {}

    const std::vector<TimedCommand>& Commands() const { return script_; }
    // At the start of each turn: moves the drags under way (ScriptExecutor::BeginFrame), then
    // runs, in order, every command due at now (seconds since the start); the file of each shot
    // due is appended to shots instead, for the host to write after the frame. Stops after a quit.
    // False when a command failed (its line logged): the run should stop.
    bool RunDue(double now, std::vector<std::string>& shots);
    // Every command has run and no drag is still under way: the run may end.
    bool Finished() const { return next_ >= script_.size() && !executor_.Dragging(); }
    // When the last command is due; 0 without any.
    double LastAt() const { return script_.empty() ? 0.0 : script_.back().at; }

private:
    std::vector<TimedCommand> script_;
    ScriptExecutor& executor_;
    std::size_t next_ = 0;
};

} // namespace stardrift
