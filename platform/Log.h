// The log: where the system's diagnostic lines and the host's own lines go.
// The system's own lines are written exactly as given, with no level or prefix; a line may
// hold a line break and is then printed as it is. The host's own lines (anything that is not
// the system's) go through HostLine, which adds "stardrift: ", so the two never mix.
#pragma once

#include <string>
#include <string_view>

namespace stardrift {

class Log {
public:
    virtual ~Log() = default;
    // Writes one line as given. Called on the main thread only.
    virtual void Write(std::string_view line) = 0;
};

inline constexpr std::string_view kHostLinePrefix = "stardrift: ";

// The start of the line a host writes for each call of the device utility (a link opened, a
// share): its record of what the system asked of the outside world, as a user reads it.
inline constexpr std::string_view kUtilityLinePrefix = "utility: ";

// Writes a host line: "stardrift: " followed by text.
inline void HostLine(Log& log, std::string_view text) {
    std::string line(kHostLinePrefix);
    line += text;
    log.Write(line);
}

} // namespace stardrift
