// GlxContext: one OpenGL context for every wallpaper surface on the display, through GLX (by
// libepoxy), and the visual its windows must be made with. GLX rather than EGL on X11: on Mesa's
// software rasteriser its present is a fraction of EGL's (bench/wallpaper_compare.sh measures
// the wallpaper's present). Owns the context; the windows are the caller's.
// Invariant: destroyed after every GL object made in it, and before the display closes.
#pragma once

#include "backends/x11/X11Display.h"
#include "platform/Result.h"

#include <epoxy/glx.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {

class GlxContext {
public:
    // A double-buffered RGBA configuration of 8 bits a channel and an OpenGL 3.3 core context on
    // it. visual: the visual of a window made elsewhere (the root, a window given by id) that must
    // be drawn on; none: the configuration's own. The failure names what the server lacked.
    static Result<std::unique_ptr<GlxContext>> Create(X11Display& display, std::optional<VisualID> visual);
    ~GlxContext();
    GlxContext(const GlxContext&) = delete;
    GlxContext& operator=(const GlxContext&) = delete;

    Visual* WindowVisual() const { return info_->visual; }
    int WindowDepth() const { return info_->depth; }

    // Makes the context current on window (a no-op when it already is); false when GLX refuses.
    bool MakeCurrent(Window window);
    void Swap(Window window);
    // window was destroyed elsewhere: the context is no longer taken to be current on it.
    void Forget(Window window);
    // window's back buffer, current now, still holds what was drawn into it before its last swap:
    // the driver says its age is 1 (GLX_EXT_buffer_age), or, without that, the renderer is Mesa's
    // software rasteriser (SoftwareSwapKeepsBackBuffer).
    bool BackBufferKept(Window window) const;
    // "GLX (llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6)", once current.
    std::string Description() const;

private:
    GlxContext(X11Display& display) : display_(display) {}
    X11Display& display_;
    GLXFBConfig config_ = nullptr;
    XVisualInfo* info_ = nullptr;
    GLXContext context_ = nullptr;
    Window current_ = None;
    mutable std::optional<bool> bufferAge_;    // GLX_EXT_buffer_age, asked once
    mutable std::optional<bool> softwareSwap_; // asked once, with the context current
    std::vector<Window> unpaced_;              // windows whose swap interval is already 0
};

} // namespace stardrift
