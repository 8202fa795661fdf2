// KeptFrame: what a renderer remembers of the last frame it drew into a target that keeps its
// pixels between frames, so that the next frame can put the background back only under the
// stars that frame drew (drawn again with the same inputs) instead of copying all of it. On a
// software rasteriser the full copy is most of a light set's frame, and the stars cover a few
// percent of it. Plain data and the rule for when wiping pays; the drawing is the Renderer's.
#pragma once

#include "engine/RenderView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stardrift {

// One star field as the kept frame drew it: its GPU copy (by the field's id and revision) and the
// inputs its stars' squares were placed with.
struct KeptField {
    std::uint64_t id = 0;
    std::uint64_t revision = 0;
    Pose pose;
    float twinkleSpeed = 0.0f;
    float twinkleAmount = 0.0f;
    bool atInfinity = false;
};

struct KeptFrame {
    bool valid = false;  // the target holds this frame and nothing drawn over it
    int framebuffer = 0; // the target it was drawn into
    int width = 0, height = 0;
    bool windowRows = false; // the background cache's layout it was drawn from
    // What it copied or wiped from: the background cache, or the background with the sky's glow
    // in it (SkyGlowCache), by texture and by the version of its picture.
    unsigned baseTexture = 0;
    std::uint64_t baseVersion = 0;
    CameraView camera;
    double time = 0.0;
    std::vector<KeptField> fields; // reused frame to frame: recording allocates only at first
    std::size_t starsDrawn = 0;    // the stars in the cells it drew
    double squaresArea = 0.0;      // the pixels of their squares, about
};

// What a wipe costs, in pixels of the full copy (one memcpy of the frame): each star's vertex
// work again, and a texel read and write per pixel of its square. Measured on llvmpipe (one
// thread) with the built-in sets at 1080x2340 and 1920x1080: a star costs about what copying a few
// hundred pixels does, so a dense set's wipe costs more than the copy even where its squares are
// small.
inline constexpr double kWipeStarCost = 300.0;
inline constexpr double kWipePixelCost = 5.0;

// Wiping the stars of a frame that drew starsDrawn of them, whose squares covered squaresArea
// pixels, costs less than copying the whole width x height background.
inline bool WipeCheaperThanCopy(std::size_t starsDrawn, double squaresArea, int width, int height) {
    const double wipe = static_cast<double>(starsDrawn) * kWipeStarCost + squaresArea * kWipePixelCost;
    return wipe <= static_cast<double>(width) * static_cast<double>(height);
}

} // namespace stardrift
