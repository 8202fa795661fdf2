// GlStateGuard: reads and restores the renderer's share of the GL state (see the header).
#include "backends/gl/GlStateGuard.h"

namespace stardrift {
namespace {

// Turns a saved glIsEnabled answer back into the matching call, as GL sets a capability through
// two separate functions and takes no boolean.
void SetEnabled(GLenum cap, GLboolean on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

} // namespace

// Only queries run here, apart from the active unit, which the loop has to move. Each value read
// has its counterpart in the destructor, so a new piece of state needs a line in both.
GlStateGuard::GlStateGuard(bool desktopGl) : desktop_(desktopGl) {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
    // Texture and sampler bindings are read through the active unit, so each unit is selected in
    // turn. The caller's unit had to be read before this loop: afterwards the answer would be unit
    // 2, the last one visited.
    for (int i = 0; i < kUnits; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2d_[i]);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler_[i]);
    }
    // Puts the caller's unit back at once, so making a guard leaves the context unchanged.
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb_);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb_);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha_);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha_);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb_);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha_);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask_);
    blend_ = glIsEnabled(GL_BLEND);
    depthTest_ = glIsEnabled(GL_DEPTH_TEST);
    stencilTest_ = glIsEnabled(GL_STENCIL_TEST);
    scissorTest_ = glIsEnabled(GL_SCISSOR_TEST);
    cullFace_ = glIsEnabled(GL_CULL_FACE);
    // OpenGL ES has no such capability, and asking for it there would raise a GL error that the
    // host might later find.
    if (desktop_) {
        programPointSize_ = glIsEnabled(GL_PROGRAM_POINT_SIZE);
    }
}

GlStateGuard::~GlStateGuard() {
    glUseProgram(static_cast<GLuint>(program_));
    // The element buffer binding is part of the vertex array and returns with it. The array buffer
    // binding is not, hence its own call next.
    glBindVertexArray(static_cast<GLuint>(vertexArray_));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
    // The draw and read framebuffers may differ, so each is bound to its own target;
    // GL_FRAMEBUFFER would set both.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    for (int i = 0; i < kUnits; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture2d_[i]));
        // Takes the plain unit index, 0 to 2, and not GL_TEXTURE0 + i as glActiveTexture does.
        glBindSampler(static_cast<GLuint>(i), static_cast<GLuint>(sampler_[i]));
    }
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb_), static_cast<GLenum>(blendDstRgb_),
                        static_cast<GLenum>(blendSrcAlpha_), static_cast<GLenum>(blendDstAlpha_));
    glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb_), static_cast<GLenum>(blendEqAlpha_));
    glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
    glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
    SetEnabled(GL_BLEND, blend_);
    SetEnabled(GL_DEPTH_TEST, depthTest_);
    SetEnabled(GL_STENCIL_TEST, stencilTest_);
    SetEnabled(GL_SCISSOR_TEST, scissorTest_);
    SetEnabled(GL_CULL_FACE, cullFace_);
    if (desktop_) {
        SetEnabled(GL_PROGRAM_POINT_SIZE, programPointSize_);
    }
}

} // namespace stardrift
