// RenderTarget: a texture with a framebuffer around it that the renderer draws into and copies or
// reads from (its background caches, the small scene), made again only when its size or layout
// changes. Owns both GL objects. Invariant: made and destroyed with its context current.
#pragma once

#include "backends/gl/GlHandle.h"
#include "platform/Log.h"

namespace stardrift {

struct RenderTarget {
    GlTexture texture;
    GlFramebuffer framebuffer;
    int width = 0;
    int height = 0;
    // Laid out as a window's own buffer (BGRA, top row first) rather than upright RGBA.
    bool windowRows = false;

    // It holds a texture of this size and layout.
    bool Fits(int w, int h, bool rows) const {
        return texture && width == w && height == h && windowRows == rows;
    }
    // Makes the texture and framebuffer unless they fit already; what it held is gone when they
    // are made. False, with one line to log, when the GL cannot draw into such a target (then it
    // holds nothing). windowRows needs desktop GL. Leaves the new texture and framebuffer bound.
    bool Ensure(int w, int h, GLint filter, bool rows, Log& log);
};

} // namespace stardrift
