// GlStateGuard: saves the GL state the renderer touches when made and puts it back when it dies,
// so a host (or an overlay drawn after us) finds the context exactly as it left it. Covers only
// what the renderer changes; add a field here whenever the renderer starts changing a new piece
// of state.
#pragma once

#include <epoxy/gl.h>

namespace stardrift {

class GlStateGuard {
public:
    // desktopGl: the context is desktop GL, where point sizes from shaders need enabling.
    explicit GlStateGuard(bool desktopGl);
    ~GlStateGuard();
    GlStateGuard(const GlStateGuard&) = delete;
    GlStateGuard& operator=(const GlStateGuard&) = delete;

private:
    static constexpr int kUnits = 3; // texture units the renderer binds to

    bool desktop_;
    GLint program_ = 0;
    GLint vertexArray_ = 0;
    GLint arrayBuffer_ = 0;
    GLint drawFramebuffer_ = 0;
    GLint readFramebuffer_ = 0;
    GLint viewport_[4] = {};
    GLint activeTexture_ = 0;
    GLint texture2d_[kUnits] = {};
    GLint sampler_[kUnits] = {};
    GLint blendSrcRgb_ = 0, blendDstRgb_ = 0, blendSrcAlpha_ = 0, blendDstAlpha_ = 0;
    GLint blendEqRgb_ = 0, blendEqAlpha_ = 0;
    GLfloat clearColor_[4] = {};
    GLboolean colorMask_[4] = {};
    GLboolean blend_ = GL_FALSE, depthTest_ = GL_FALSE, stencilTest_ = GL_FALSE, scissorTest_ = GL_FALSE,
              cullFace_ = GL_FALSE, programPointSize_ = GL_FALSE;
};

} // namespace stardrift
