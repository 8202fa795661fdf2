// QuietLog: the log of a command that prints only what concerns its user. The host's own lines
// (refusals, not-saved, the store's problems such as a file moved aside) and its record of the
// device utility's calls always pass; the system's own lines (what the scene and the store say
// while they work) pass only when verbose. Does not own the log it writes to, which must outlive it.
#pragma once

#include "platform/Log.h"

#include <string_view>

namespace stardrift {

class QuietLog final : public Log {
public:
    QuietLog(Log& to, bool verbose) : to_(to), verbose_(verbose) {}

    void Write(std::string_view line) override {
        if (verbose_ || line.starts_with(kHostLinePrefix) || line.starts_with(kUtilityLinePrefix)) {
            to_.Write(line);
        }
    }

    // Set once the command line is parsed, before any command runs.
    void SetVerbose(bool verbose) { verbose_ = verbose; }

private:
    Log& to_;
    bool verbose_;
};

} // namespace stardrift
