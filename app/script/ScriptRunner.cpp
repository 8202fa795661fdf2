// ScriptRunner: see ScriptRunner.h.
#include "app/script/ScriptRunner.h"

#include "app/Echo.h"
#include "platform/WholeFile.h"

#include <system_error>

namespace stardrift {

namespace fs = std::filesystem;

// Turns a script path into timed commands and feeds them to the executor turn by turn. LoadScript
// asks ExampleFor for a fallback, reads whichever file applies and parses its bytes, and every
// refusal comes back as a Failure. RunDue moves the drags first, then walks next_ forward through
// the script, so each call resumes where the last one stopped.
fs::path ExampleFor(const std::string& path, const fs::path& examples) {
    const fs::path given(path);
    if (given.empty() || given.is_absolute()) {
        return {};
    }
    for (const fs::path& part : given) {
        if (part == "..") {
            return {};
        }
    }
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as something the user
    // named.
    if (fs::exists(fs::symlink_status(given, ec))) {
        return {};
    }
    fs::path name;
    bool first = true;
    // Normalizing first lets "./examples/demo.txt" lose its "examples" too; a later folder of that
    // name is kept.
    for (const fs::path& part : given.lexically_normal()) {
        if (!(first && part == "examples")) {
            name /= part;
        }
        first = false;
    }
    if (name.empty() || name == ".") {
        return {};
    }
    return examples / name;
}

Result<std::vector<TimedCommand>> LoadScript(const std::string& path, std::string_view host,
                                             const fs::path& examples, Log& log) {
    const fs::path example = ExampleFor(path, examples);
    std::error_code ec;
    const bool fromExamples = !example.empty() && fs::is_regular_file(example, ec);
    const std::string read = fromExamples ? example.string() : path;
    const WholeFile file = ReadWholeFile(read, kMaxScriptBytes);
    const std::string cannot = std::string(host) + ": cannot read " + Printable(read);
    switch (file.problem) {
    case FileProblem::None:
        break;
    case FileProblem::Missing:
        if (!fromExamples && !example.empty()) {
            return Failure(cannot + ", nor the example " + Printable(example.string()));
        }
        return Failure(cannot);
    case FileProblem::NotAFile:
        return Failure(cannot + ": it is " + file.why + ", expected a regular file of at most " +
                       std::to_string(kMaxScriptBytes) + " bytes");
    case FileProblem::TooLarge:
        return Failure(cannot + ": it is " + file.why + ", expected at most " +
                       std::to_string(kMaxScriptBytes));
    case FileProblem::Unreadable:
        return Failure(cannot + ": " + file.why);
    }
    Result<std::vector<TimedCommand>> parsed = ParseScript(file.bytes);
    if (!parsed) {
        return Failure("script " + Printable(read) + ": " + parsed.Error());
    }
    if (fromExamples) {
        HostLine(log,
                 std::string(host) + ": reading the example " + Printable(read) + " for " + Printable(path));
    }
    return parsed;
}

bool ScriptRunner::RunDue(double now, std::vector<std::string>& shots) {
    executor_.BeginFrame(now);
    // The tolerance absorbs rounding in a summed clock: ten steps of 0.1 give 0.9999999999999999,
    // and a command at 1.0 still runs that turn. The loop stops at the first command not yet due,
    // so the script must be in time order.
    for (; next_ < script_.size() && script_[next_].at <= now + 1e-9; ++next_) {
        const TimedCommand& c = script_[next_];
        if (const auto* shot = std::get_if<ShotCommand>(&c.command)) {
            shots.push_back(shot->file);
        } else if (!executor_.Execute(c)) {
            return false;
        }
        if (executor_.Quitting()) {
            // Returning skips the loop's own increment, so the quit is stepped over here;
            // otherwise Finished would still count it as waiting.
            ++next_;
            return true;
        }
    }
    return true;
}

} // namespace stardrift
