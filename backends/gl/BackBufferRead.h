// BackBufferRead: what a framebuffer of the current context holds, read into an Image with rows
// from the top: the default framebuffer's back buffer, for a desktop surface's last frame, or an
// offscreen one's (the headless target). Leaves the read binding and the pack alignment as it
// found them; the default framebuffer's read buffer stays the back buffer.
#pragma once

#include "backends/headless/Image.h"

namespace stardrift {

// Reads width x height pixels from the origin; into is resized to fit (allocating only when
// it grows).
void ReadBackBuffer(int width, int height, Image& into);

// As ReadBackBuffer, from the framebuffer object named framebuffer (a GlFramebuffer's Get());
// 0 reads the default framebuffer's back buffer.
void ReadFramebuffer(unsigned framebuffer, int width, int height, Image& into);

} // namespace stardrift
