// WaylandEgl: one EGL context on the Wayland display for every wallpaper surface (desktop GL 3.3
// core first, OpenGL ES 3.0 second: the shared renderer takes either, but on Mesa's software
// rasteriser only desktop GL lets it keep its background in the window's own row order and
// format, so the copy to the window is a plain one: about 10 ms a frame less at 1080x2340),
// with exactly 8-bit colour (EglContextChoice's exactlyEightBit), the window surfaces
// made on wayland-egl windows, and the present with no swap interval: the pacing is the frame
// callbacks', which WaylandSurface asks for, so a swap never blocks on the compositor.
// Owns the EGL display's initialisation, the context and no window surface: those are
// WaylandSurface's, destroyed through this before it goes.
// Invariant: destroyed after every GL object made in it, and before the wl_display closes.
#pragma once

#include "platform/Result.h"

#include <epoxy/egl.h>
#include <wayland-client.h>

#include <memory>
#include <optional>
#include <string>

struct wl_egl_window;

namespace stardrift {

class WaylandEgl {
public:
    // The failure says which step EGL refused and its error code.
    static Result<std::unique_ptr<WaylandEgl>> Create(wl_display* display);
    ~WaylandEgl();
    WaylandEgl(const WaylandEgl&) = delete;
    WaylandEgl& operator=(const WaylandEgl&) = delete;

    // A window surface on window; EGL_NO_SURFACE when EGL refuses.
    EGLSurface CreateSurface(wl_egl_window* window);
    void DestroySurface(EGLSurface surface);
    // Makes the context current on surface (a no-op when it already is); the first time on a
    // surface its swap interval becomes 0. False when EGL refuses.
    bool MakeCurrent(EGLSurface surface);
    // Leaves no surface current (before one is destroyed), the context staying usable.
    void Release();
    void Swap(EGLSurface surface);
    // surface, current now, is drawn into the buffer it was drawn into before its last swap:
    // EGL_EXT_buffer_age says 1, or, without it, the renderer is Mesa's software rasteriser,
    // which draws into a buffer of its own and copies it out at each swap.
    bool BufferKept(EGLSurface surface) const;

    // "EGL on Wayland (llvmpipe (LLVM 15.0.6, 256 bits), OpenGL ES 3.2 Mesa 22.3.6)", once current.
    std::string Description() const;

private:
    WaylandEgl() = default;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface current_ = EGL_NO_SURFACE;
    bool currentless_ = false;                 // EGL_KHR_surfaceless_context: Release may leave none current
    bool bufferAge_ = false;                   // EGL_EXT_buffer_age
    mutable std::optional<bool> softwareSwap_; // asked once, with the context current
};

} // namespace stardrift
