// BackBufferRead: what the current context's default framebuffer's back buffer holds, read into
// an Image with rows from the top, for a desktop surface's last frame. Leaves the read binding
// and the pack alignment as it found them.
#pragma once

#include "backends/headless/Image.h"

namespace stardrift {

// Reads width x height pixels from the origin; into is resized to fit (allocating only when
// it grows).
void ReadBackBuffer(int width, int height, Image& into);

} // namespace stardrift
