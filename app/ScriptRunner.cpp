// ScriptRunner: see ScriptRunner.h.
#include "app/ScriptRunner.h"

#include <fstream>
#include <sstream>

namespace stardrift {

// Reads a script whole, parses it, and then hands its commands to the executor turn by turn. next_
// marks the first command not yet finished, so none runs twice.
Result<std::vector<TimedCommand>> LoadScript(const std::string& path, std::string_view host) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Failure(std::string(host) + ": cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    Result<std::vector<TimedCommand>> parsed = ParseScript(text.str());
    if (!parsed) {
        return Failure("script " + path + ": " + parsed.Error());
    }
    return parsed;
}

bool ScriptRunner::RunDue(double now, std::vector<std::string>& shots) {
    executor_.BeginFrame(now);
    // Stops at the first command not yet due, so script_ must be in time order.
    for (; next_ < script_.size() && script_[next_].at <= now + 1e-9; ++next_) {
        const TimedCommand& c = script_[next_];
        if (const auto* shot = std::get_if<ShotCommand>(&c.command)) {
            shots.push_back(shot->file);
        } else if (!executor_.Execute(c)) {
            return false;
        }
        if (executor_.Quitting()) {
            // The return skips the loop's own increment, so the quit is stepped over here.
            ++next_;
            return true;
        }
    }
    return true;
}

} // namespace stardrift
