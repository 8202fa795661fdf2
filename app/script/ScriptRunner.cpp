// ScriptRunner: see ScriptRunner.h.
#include "app/script/ScriptRunner.h"

#include "app/Echo.h"
#include "platform/WholeFile.h"

namespace stardrift {

Result<std::vector<TimedCommand>> LoadScript(const std::string& path, std::string_view host) {
    const WholeFile file = ReadWholeFile(path, kMaxScriptBytes);
    const std::string cannot = std::string(host) + ": cannot read " + Printable(path);
    switch (file.problem) {
    case FileProblem::None:
        break;
    case FileProblem::Missing:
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
        return Failure("script " + Printable(path) + ": " + parsed.Error());
    }
    return parsed;
}

bool ScriptRunner::RunDue(double now, std::vector<std::string>& shots) {
    executor_.BeginFrame(now);
    for (; next_ < script_.size() && script_[next_].at <= now + 1e-9; ++next_) {
        const TimedCommand& c = script_[next_];
        if (const auto* shot = std::get_if<ShotCommand>(&c.command)) {
            shots.push_back(shot->file);
        } else if (!executor_.Execute(c)) {
            return false;
        }
        if (executor_.Quitting()) {
            ++next_;
            return true;
        }
    }
    return true;
}

} // namespace stardrift
