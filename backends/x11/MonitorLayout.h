// MonitorLayout: where the wallpaper's surfaces go, from the monitors the X server reports
// (RandR's monitor list), as a pure function so every shape of desktop is testable without a
// server. Knows no Xlib type. Invariant: the layout is never empty, every surface lies inside
// the screen and no two surfaces show the same pixels twice over.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace stardrift {

// A rectangle in root-window pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(const ScreenRect& o) const {
        return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
    }
    bool operator==(const ScreenRect&) const = default;
};

// One monitor as RandR reports it: its name (the output's, "HDMI-1") and its rectangle in root
// coordinates, already turned for a rotated output (a portrait monitor is taller than wide).
struct MonitorInfo {
    std::string name;
    ScreenRect rect;
    bool primary = false;
};

// One surface the wallpaper draws: a monitor, or the whole screen.
struct SurfacePlace {
    std::string name; // the monitor's; "screen" for the whole screen
    ScreenRect rect;
    bool operator==(const SurfacePlace&) const = default;
};

// The surfaces for monitors on a screen of screenWidth x screenHeight: each monitor clipped to
// the screen; monitors that show the same rectangle (clones) or lie inside another give one
// surface, named after the primary one or else the first; monitors of no size are left out; the
// primary monitor's surface comes first, the rest in the order given. No monitor at all: one
// surface over the whole screen.
std::vector<SurfacePlace> LayOutSurfaces(std::span<const MonitorInfo> monitors, int screenWidth,
                                         int screenHeight);

} // namespace stardrift
