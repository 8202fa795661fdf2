// OffscreenTarget: an RGBA8 renderbuffer behind a framebuffer object, and its read-back.
#include "backends/headless/OffscreenTarget.h"

#include "backends/gl/BackBufferRead.h"

namespace stardrift {

// Sets up a fixed-size colour buffer to draw into and read back. Create checks the size against
// the driver's limit, builds and attaches the storage, and returns either a complete target or a
// failure. The caller then binds the target, draws, and reads the pixels into an Image; the GL
// context must be current throughout.
Result<std::unique_ptr<OffscreenTarget>> OffscreenTarget::Create(int width, int height) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (width < 1 || height < 1 || width > limit || height > limit) {
        return Failure("target size " + std::to_string(width) + "x" + std::to_string(height) +
                       ": expected sides of 1 to " + std::to_string(limit) + " pixels");
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    std::unique_ptr<OffscreenTarget> target(new OffscreenTarget());
    target->color_ = GlRenderbuffer::Make();
    glBindRenderbuffer(GL_RENDERBUFFER, target->color_.Get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    target->framebuffer_ = GlFramebuffer::Make();
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->color_.Get());
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Put back before the status is judged, so the caller's framebuffer is bound again on failure
    // too.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        return Failure("target size " + std::to_string(width) + "x" + std::to_string(height) +
                       ": the framebuffer is not complete on this GL");
    }
    target->width_ = width;
    target->height_ = height;
    return target;
}

// Sets both the draw and the read binding; the viewport stays as it was.
void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
}

void OffscreenTarget::ReadPixels(Image& image) const {
    ReadFramebuffer(framebuffer_.Get(), width_, height_, image);
}

// Blocks until the GL has completed all earlier commands.
void OffscreenTarget::Finish() const {
    glFinish();
}

} // namespace stardrift
