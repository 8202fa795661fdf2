// WaylandSurface: the wallpaper's layer surface on one output: anchored to all four edges with
// an exclusive zone of -1 (it moves no panel), no keyboard, an empty input region (every press
// goes to what lies under), its size from the layer surface's configure (acked there), drawn
// through a wayland-egl window. Each present asks for a frame callback first; until it comes
// the surface is waiting, and a compositor that stops sending them (an output nobody sees)
// leaves it waiting, so it is not drawn.
// Owns the wl_surface, the layer surface, the wl_egl_window and its EGL surface.
// Invariant: one thread; destroyed before the WaylandEgl and the display it was made with.
#pragma once

#include "backends/wayland/LayerChoice.h"
#include "backends/wayland/WaylandDisplay.h"
#include "backends/wayland/WaylandEgl.h"

#include <memory>

struct zwlr_layer_surface_v1;

namespace stardrift {

// The clock a surface's wait is timed on: CLOCK_MONOTONIC, in seconds.
double WaitClockSeconds();

class WaylandSurface {
public:
    // The surface on output, committed without a buffer so the compositor configures it;
    // changed is set when its size arrives or changes, or the compositor closes it.
    static Result<std::unique_ptr<WaylandSurface>> Create(const WaylandGlobals& globals, WaylandEgl& egl,
                                                          wl_output* output, WallpaperLayer layer,
                                                          bool* changed);
    ~WaylandSurface();
    WaylandSurface(const WaylandSurface&) = delete;
    WaylandSurface& operator=(const WaylandSurface&) = delete;

    // Configured with a size and an EGL surface made: it can be drawn on.
    bool Ready() const { return eglSurface_ != EGL_NO_SURFACE && !closed_; }
    bool Closed() const { return closed_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Presented, and the compositor has not yet said it wants the next frame.
    bool Waiting() const { return waiting_; }
    // When the wait began (WaitClockSeconds); meaningful while Waiting.
    double WaitingSince() const { return waitingSince_; }

    bool MakeCurrent();
    // Current now, and drawn into the buffer it was drawn into before its last Present.
    bool BufferKept() const { return egl_.BufferKept(eglSurface_); }
    // Asks for the next frame callback, then swaps (which commits).
    void Present();

private:
    WaylandSurface(WaylandEgl& egl, bool* changed) : egl_(egl), changed_(changed) {}
    void Configure(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                   std::uint32_t height);
    static const wl_callback_listener kFrameListener;

    WaylandEgl& egl_;
    bool* changed_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    wl_egl_window* window_ = nullptr;
    EGLSurface eglSurface_ = EGL_NO_SURFACE;
    wl_callback* frame_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool waiting_ = false;
    double waitingSince_ = 0.0;
    bool closed_ = false;
};

} // namespace stardrift
