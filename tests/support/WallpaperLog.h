// What the wallpaper's log and status say, read by the desktop tests (Xvfb and sway alike).
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace stardrift::testing {

// The frame counts the wallpaper's state lines give, in order: "...; N frames drawn".
inline std::vector<long> FramesDrawnPerStateLine(const std::string& log) {
    std::vector<long> counts;
    const std::regex line("stardrift: wallpaper: (drawing on|paused)[^\\n]*; ([0-9]+) frames drawn");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        counts.push_back(std::stol((*it)[2]));
    }
    return counts;
}

// The rate `stardrift status --json` gives ("fps"); -1 when it gives none.
inline double StatusFps(const std::string& status) {
    std::smatch m;
    if (!std::regex_search(status, m, std::regex("\"fps\":([0-9.eE+-]+)"))) {
        return -1;
    }
    return std::stod(m[1]);
}

} // namespace stardrift::testing
