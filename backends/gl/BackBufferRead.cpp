// BackBufferRead: see BackBufferRead.h.
#include "backends/gl/BackBufferRead.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace stardrift {

namespace {

// GL's row 0 is the bottom; swaps rows in place so no second buffer is needed.
void FlipRows(Image& image) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // The rows meet in the middle: with height 3, rows 0 and 2 swap and row 1 stays. Height 0
    // starts with bottom at -1, so nothing is touched.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        auto* a = image.rgba.data() + static_cast<std::size_t>(top) * stride;
        auto* b = image.rgba.data() + static_cast<std::size_t>(bottom) * stride;
        std::swap_ranges(a, a + stride, b);
    }
}

} // namespace

void ReadBackBuffer(int width, int height, Image& into) {
    ReadFramebuffer(0, width, height, into);
}

void ReadFramebuffer(unsigned framebuffer, int width, int height, Image& into) {
    into.width = width;
    into.height = height;
    // Must come before glReadPixels, which writes through the raw pointer and cannot check the
    // buffer's size.
    into.rgba.resize(into.ExpectedBytes());
    GLint previousRead = 0, previousAlignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // GL_BACK names a buffer of the default framebuffer only; on a framebuffer object this call
    // would be a GL error.
    if (framebuffer == 0) {
        glReadBuffer(GL_BACK);
    }
    // Rows must be packed without padding, as FlipRows assumes: at alignment 8, a 3-pixel row of
    // 12 bytes would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, into.width, into.height, GL_RGBA, GL_UNSIGNED_BYTE, into.rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    FlipRows(into);
}

} // namespace stardrift
