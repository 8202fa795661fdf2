// RenderTarget: making the texture and its framebuffer (see the header).
#include "backends/gl/RenderTarget.h"

#include <string>

namespace stardrift {

// windowRows needs desktop GL (BGRA uploads): the unsized format with a BGRA upload is what makes
// Mesa store the texture as BGRA, a sized one is stored as RGBA whatever the upload says.
bool RenderTarget::Ensure(int w, int h, GLint filter, bool rows, Log& log) {
    if (Fits(w, h, rows)) {
        return true;
    }
    *this = RenderTarget{};
    texture = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, texture.Get());
    if (rows) {
        // A null upload reads from a bound unpack buffer; none must be bound for it.
        GLint unpack = 0;
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack));
    } else {
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    framebuffer = GlFramebuffer::Make();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Get(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        HostLine(log, "renderer: a " + std::to_string(w) + "x" + std::to_string(h) +
                          " offscreen target is not complete on this GL");
        *this = RenderTarget{};
        return false;
    }
    width = w;
    height = h;
    windowRows = rows;
    return true;
}

} // namespace stardrift
