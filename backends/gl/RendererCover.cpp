// Renderer, under a cover (the overlay's kept picture over the whole frame): whether a cover is
// laid in, and the covered cache and star room made once per change of the cover or the
// background (see Renderer.cpp's pass list).
#include "backends/gl/Renderer.h"

#include <algorithm>

namespace stardrift {

bool Renderer::TakesCover(const SceneCover& cover, int width, int height) {
    if (cover.texture == nullptr || !*cover.texture || cover.width != width || cover.height != height) {
        return false;
    }
    const double area =
        static_cast<double>(std::max(0, cover.x1 - cover.x0)) * std::max(0, cover.y1 - cover.y0);
    return area >= kMinCoverShare * static_cast<double>(width) * height;
}

// Remakes the covered cache when the cover, the background or the layout changed since it was
// made. False: there is no covered cache to copy (the target cannot be made).
bool Renderer::UpdateCovered(const SceneCover& cover, bool windowRows) {
    const int width = backgroundCache_.width;
    const int height = backgroundCache_.height;
    if (!coveredCache_.Fits(width, height, windowRows)) {
        coveredValid_ = false;
    }
    if (!coveredCache_.Ensure(width, height, GL_NEAREST, windowRows, log_) ||
        !starRoom_.Ensure(width, height, GL_NEAREST, false, log_)) {
        coveredValid_ = false;
        return false;
    }
    if (coveredValid_ && coveredTexture_ == cover.texture->Get() && coveredRevision_ == cover.revision) {
        return true;
    }
    // The background copied (a memcpy between alike layouts), the picture blended over its bounds.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backgroundCache_.framebuffer.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, coveredCache_.framebuffer.Get());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (cover.x1 > cover.x0 && cover.y1 > cover.y0) {
        glBindFramebuffer(GL_FRAMEBUFFER, coveredCache_.framebuffer.Get());
        glViewport(0, 0, width, height);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(covered_.Get());
        glUniform4f(coveredRect_, static_cast<float>(cover.x0), static_cast<float>(cover.y0),
                    static_cast<float>(cover.x1), static_cast<float>(cover.y1));
        glUniform2f(coveredInvSize_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
        glUniform1f(coveredFlipHeight_, windowRows ? static_cast<float>(height) : 0.0f);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, cover.texture->Get());
        glBindVertexArray(emptyVertexArray_.Get());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    DrawStarRoom(cover, windowRows);
    coveredValid_ = true;
    coveredTexture_ = cover.texture->Get();
    coveredRevision_ = cover.revision;
    ++coveredBuilds_;
    return true;
}

// The room is cleared to 1 and then filled over the cover's bounds (see kStarRoomFs).
void Renderer::DrawStarRoom(const SceneCover& cover, bool windowRows) {
    const int width = starRoom_.width;
    const int height = starRoom_.height;
    glBindFramebuffer(GL_FRAMEBUFFER, starRoom_.framebuffer.Get());
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (cover.x1 <= cover.x0 || cover.y1 <= cover.y0) {
        return;
    }
    glUseProgram(starRoomProgram_.Get());
    glUniform4f(roomRect_, static_cast<float>(cover.x0), static_cast<float>(cover.y0),
                static_cast<float>(cover.x1), static_cast<float>(cover.y1));
    glUniform2f(roomInvSize_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glUniform1f(roomFlipHeight_, windowRows ? static_cast<float>(height) : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backgroundCache_.texture.Get());
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, cover.texture->Get());
    glBindVertexArray(emptyVertexArray_.Get());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace stardrift
