// Coverage: which of the wallpaper's surfaces can be seen, from the window manager's stacking
// list with each client's frame and state, as a pure function so every desktop arrangement is
// testable without a server. Knows no Xlib type. This is the frame loop's pause rule for a
// desktop ("nothing worth drawing can be seen": nearly covered counts as covered), never a
// report to the scene.
#pragma once

#include "backends/x11/MonitorLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stardrift {

using WindowId = std::uint32_t; // an X window's id, as X11 puts it on the wire

// A managed window as the stacking list and its properties describe it.
struct ClientState {
    WindowId id = 0;
    ScreenRect frame;        // the window with its decorations (_NET_FRAME_EXTENTS), root coordinates
    int titleHeight = 0;     // the frame's top decoration: all a shaded window still shows
    bool mapped = true;      // map state: unmapped (another desktop, withdrawn) covers nothing
    bool hidden = false;     // _NET_WM_STATE_HIDDEN: minimised, covers nothing
    bool shaded = false;     // _NET_WM_STATE_SHADED: rolled up to its title
    bool fullscreen = false; // _NET_WM_STATE_FULLSCREEN: covers the whole monitor it is on
    bool desktop = false;    // _NET_WM_WINDOW_TYPE_DESKTOP: a desktop window (icons) not ours
};

// One surface of the wallpaper: where it is and its window (0 where the window manager cannot
// list it: the root window, a window given by id).
struct SurfaceWindow {
    ScreenRect rect;
    WindowId window = 0;
};

// A surface counts as covered when less than this share of it, in percent, can be seen: the
// strip a maximised window leaves (6 pixels of 1080) is not worth drawing 60 frames a second
// for, a window moved half off its monitor leaves plenty. Exactly this share is still drawn.
inline constexpr int kLeastVisiblePercent = 2;

// For each surface, whether it counts as covered by what lies above it (CountsAsCovered): the
// clients after its window in stacking (bottom to top, as _NET_CLIENT_LIST_STACKING), or every
// client when its window is not in the list. A fullscreen window covers the whole surface its
// centre is on as well as its frame, so a state set before the window has moved counts at once.
std::vector<bool> CoveredSurfaces(std::span<const SurfaceWindow> surfaces,
                                  std::span<const ClientState> stacking);

// Another desktop window beside ours, such as a file manager's desktop icons: where it is, and
// whether it lies above the wallpaper (and hides it) or below it (and is hidden).
struct DesktopNeighbour {
    WindowId window = 0;
    std::size_t surface = 0; // the surface it overlaps most
    bool above = false;
    bool operator==(const DesktopNeighbour&) const = default;
};

// The first desktop window that is not one of ours and overlaps a surface; none when there is
// none. Above: it comes after that surface's window in stacking (or that window is unlisted).
std::optional<DesktopNeighbour> FindDesktopNeighbour(std::span<const SurfaceWindow> surfaces,
                                                     std::span<const ClientState> stacking);

// The pixels of area that none of the rectangles covers (overlaps counted once).
long long VisibleArea(const ScreenRect& area, std::span<const ScreenRect> rects);
// Whether a surface of area, of which visible pixels can be seen, counts as covered: less than
// kLeastVisiblePercent of it shows. An empty area is covered.
bool CountsAsCovered(const ScreenRect& area, long long visible);

} // namespace stardrift
