// DesktopBackend: what the desktop wallpaper host and its frame sink need of a window system
// (X11 or Wayland): the surfaces with their output's name, size and whether they can be seen,
// the one fd to poll and the dispatch of what arrived on it, a surface's GL made current, the
// present, and a read-back of what was drawn. Knows no app and no frame loop; a backend owns its
// connection, its GL context and its surfaces. What only one window system has (a paused
// window's background, the root's picture at the end) has a default that does nothing.
// Invariant: one thread; GL calls only between BindForDrawing and Present of the same surface.
#pragma once

#include "platform/Result.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace stardrift {

struct Image;

// One surface as the host sees it.
struct DesktopSurface {
    std::string name; // the monitor's or output's ("HDMI-1"), "screen", "root" or "window"
    int width = 0;
    int height = 0;
    bool covered = false; // covered, or nearly (its output off): not drawn, and the status says so
    // Shown, but the compositor has not yet asked for the next frame: skipped this turn without
    // counting as covered. Always false on X11.
    bool waiting = false;
};

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;

    // The connection's fd, for the host's poll().
    virtual int Fd() const = 0;
    // Handles everything already received; true when the surfaces, their sizes or what covers
    // them changed (the host then looks at Surfaces again).
    virtual bool TakeEvents() = 0;
    // Sends what is buffered; true when events already wait to be taken (TakeEvents before
    // waiting in poll, or they would sit there until the next wake).
    virtual bool FlushAndPending() = 0;
    // The connection is gone (the compositor ended): nothing more can be drawn, the host ends.
    virtual bool Lost() const { return false; }

    virtual std::span<const DesktopSurface> Surfaces() const = 0;
    // Some surface not covered.
    bool AnyVisible() const {
        const auto s = Surfaces();
        return std::any_of(s.begin(), s.end(), [](const DesktopSurface& d) { return !d.covered; });
    }

    // Some surface not covered still waiting for the compositor to ask for its next frame.
    bool AnyWaiting() const {
        const auto s = Surfaces();
        return std::any_of(s.begin(), s.end(),
                           [](const DesktopSurface& d) { return !d.covered && d.waiting; });
    }

    // When a wait for the compositor would go stale (the surface then counts as covered), in
    // CLOCK_MONOTONIC seconds: the host wakes by then to take it in. None while nothing waits.
    virtual std::optional<double> RecheckAt() const { return std::nullopt; }

    // Makes surface i current for GL with its default framebuffer bound and the viewport at its
    // size; false when it cannot be drawn on now.
    virtual bool BindForDrawing(std::size_t i) = 0;
    // Shows what was drawn on surface i since BindForDrawing.
    virtual void Present(std::size_t i) = 0;
    // Surface i, bound for drawing, still holds what was drawn into it before its last Present
    // (its back buffer is kept, not swapped for another): a frame may then redraw only what moved.
    virtual bool BackBufferKept(std::size_t /*i*/) const { return false; }
    // What surface i's back buffer holds, rows from the top: read after drawing, before Present.
    virtual void ReadBack(std::size_t i, Image& into) const = 0;

    // Surface i is paused: frame is shown in its place while nothing is drawn. Resume drops it.
    // Nothing to do where the compositor keeps the last buffer shown by itself (Wayland).
    virtual void ShowPaused(std::size_t /*i*/, const Image& /*frame*/) {}
    virtual void Resume(std::size_t /*i*/) {}
    // Whether ShowPaused and LeaveOnRoot take the frames; false: the host captures none.
    virtual bool KeepsLastFrames() const { return false; }
    // The desktop's background becomes frames[i] at surface i's place (null: black there).
    virtual Result<void> LeaveOnRoot(std::span<const Image* const> /*frames*/) { return {}; }

    // "GLX (RENDERER, VERSION)", "EGL on Wayland (...)".
    virtual const std::string& Description() const = 0;
};

} // namespace stardrift
