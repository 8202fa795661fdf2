// SceneCover: a still picture drawn by one GL renderer (the overlay's kept tree) that another
// (the scene's) lays into its frame itself, so neither needs to know the other. Plain data: it
// names a texture, it does not own it.
#pragma once

#include "backends/gl/GlHandle.h"

#include <cstdint>

namespace stardrift {

// Lies over the whole frame. Since the stars only add light, the frame with it laid over,
// P + (1 - a)(B + S), is also [P + (1 - a)B] + (1 - a)S: the bracket can be kept like the
// background, and each star pays a texel read or two; the picture is never laid over. The
// owner keeps the texture alive across the draw it is given to and changes revision whenever
// the picture changes (a new texture counts as a change too); a drawer only reads it.
struct SceneCover {
    const GlTexture* texture = nullptr; // RGBA, premultiplied alpha, rows bottom first
    int width = 0;                      // the texture's size, which is the frame's
    int height = 0;
    // The picture's bounds in pixels, y up, x1 and y1 past the end; it is transparent outside.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint64_t revision = 0;
};

} // namespace stardrift
