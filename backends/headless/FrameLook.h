// FrameLook: what a rendered frame looks like, in two figures a change to the renderer must keep:
// the stars one can see (distinct bright blobs) and the mean luminance. The video benchmark
// prints them for fixed moments of each star set, and the rendered tests hold the built-in sets
// to committed figures. Statistics only, never exact pixels.
// A pixel is bright when its luminance stands above its row's median by a margin: the background
// is a vertical gradient, so each row has its own level. Blobs are 8-connected bright pixels.
#pragma once

#include "backends/headless/Image.h"

namespace stardrift {

struct FrameLook {
    int blobs = 0;
    double luminance = 0.0; // mean, 0 to 1 (Rec. 709 weights)
};

FrameLook LookOf(const Image& image);

} // namespace stardrift
