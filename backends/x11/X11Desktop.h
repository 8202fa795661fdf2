// X11Desktop: the wallpaper's whole X11 side behind one small interface, so app/ sees no Xlib
// header (Xlib's macros, None and Status among them, would collide with the app's names). It
// opens the display, makes the GLX context, makes one desktop window per monitor (or adopts the
// window given, or the root), lays them out again when RandR says the monitors changed, keeps
// each surface's "covered" (under 2 % showing) up to date from the window manager's stacking
// (and, where no compositor runs, VisibilityNotify), shows a paused surface's last frame as its
// background and leaves the last frames on the root at the end. It knows no app and no frame loop.
// Invariant: one thread; GL calls only between BindForDrawing and Present of the same surface.
#pragma once

#include "backends/headless/Image.h"
#include "platform/DesktopBackend.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stardrift {

struct DesktopOptions {
    std::string display; // empty: $DISPLAY
    // Draw on this window instead of windows of our own (--window-id, $XSCREENSAVER_WINDOW).
    std::optional<std::uint32_t> window;
    bool screenSaver = false; // the window is a screen saver's: it counts as seen whatever covers it
    bool root = false;        // draw on the root window itself (--root)
};

class X11Desktop final : public DesktopBackend {
public:
    // Everything up to the first frame: the display, GLX, the surfaces mapped, the events asked
    // for. The failure is one line saying what is missing.
    static Result<std::unique_ptr<X11Desktop>> Open(const DesktopOptions& options, Log& log);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // The display connection, for the host's poll().
    int Fd() const override;
    // Handles every event already received or queued; true when the surfaces, their sizes or
    // what covers them changed. Logs once, in one line, when another program's desktop window
    // (desktop icons) hides the wallpaper or is hidden by it.
    bool TakeEvents() override;
    // Sends what is buffered; true when events wait in Xlib's queue (TakeEvents before waiting).
    bool FlushAndPending() override;
    // The X server went away, or the window given (--window-id, the screen saver's) was destroyed;
    // TakeEvents said which in one line. An own window destroyed by another program is made
    // again at once (one line), and one resized by another is put back at its monitor's size.
    bool Lost() const override;

    std::span<const DesktopSurface> Surfaces() const override { return surfaces_; }

    // Makes surface i the GL context's drawable, its default framebuffer bound; false when GLX
    // refuses (the window went away).
    bool BindForDrawing(std::size_t i) override;
    void Present(std::size_t i) override;
    bool BackBufferKept(std::size_t i) const override;
    // What surface i's back buffer holds, rows from the top: read after drawing, before Present.
    void ReadBack(std::size_t i, Image& into) const override;
    // Surface i is paused: frame becomes its background. Resume drops it.
    void ShowPaused(std::size_t i, const Image& frame) override;
    void Resume(std::size_t i) override;
    bool KeepsLastFrames() const override { return true; }

    // The root's background becomes frames[i] at surface i's place (null: black there).
    Result<void> LeaveOnRoot(std::span<const Image* const> frames) override;

    // "GLX (RENDERER, VERSION)".
    const std::string& Description() const override { return description_; }
    // Whether a compositor ran at the last look.
    bool Composited() const { return composited_; }

    struct Impl;

private:
    explicit X11Desktop(std::unique_ptr<Impl> impl);
    void Refresh();
    std::unique_ptr<Impl> impl_;
    std::vector<DesktopSurface> surfaces_;
    std::string description_;
    bool composited_ = false;
};

} // namespace stardrift
