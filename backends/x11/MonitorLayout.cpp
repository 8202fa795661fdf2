// MonitorLayout: see MonitorLayout.h.
#include "backends/x11/MonitorLayout.h"

#include <algorithm>

namespace stardrift {

namespace {

ScreenRect Clip(const ScreenRect& r, int screenWidth, int screenHeight) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.Right(), screenWidth), y1 = std::min(r.Bottom(), screenHeight);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace

std::vector<SurfacePlace> LayOutSurfaces(std::span<const MonitorInfo> monitors, int screenWidth,
                                         int screenHeight) {
    struct Candidate {
        const MonitorInfo* monitor;
        ScreenRect rect;
    };
    std::vector<Candidate> shown;
    for (const MonitorInfo& m : monitors) {
        const ScreenRect r = Clip(m.rect, screenWidth, screenHeight);
        if (!r.Empty()) {
            shown.push_back({&m, r});
        }
    }
    // The primary first, so a clone group is named after it and its surface leads.
    std::stable_partition(shown.begin(), shown.end(), [](const Candidate& c) { return c.monitor->primary; });
    std::vector<SurfacePlace> places;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Candidate& c = shown[i];
        bool inside = false;
        for (std::size_t j = 0; j < shown.size() && !inside; ++j) {
            const ScreenRect& other = shown[j].rect;
            // Inside a larger one, or a clone of one met earlier: that one's surface shows it.
            inside = j != i && other.Contains(c.rect) && (other != c.rect || j < i);
        }
        if (!inside) {
            places.push_back({c.monitor->name, c.rect});
        }
    }
    if (places.empty()) {
        places.push_back({"screen", {0, 0, std::max(screenWidth, 1), std::max(screenHeight, 1)}});
    }
    return places;
}

} // namespace stardrift
