// Renderer, its kept frames (KeptFrame.h): whether the last frame can be wiped instead of the
// base copied whole, and the wipe itself. The recording is in DrawFields (Renderer.cpp).
#include "backends/gl/Renderer.h"

#include <algorithm>
#include <array>

namespace stardrift {

Renderer::FieldCopy* Renderer::CopyWithId(std::uint64_t id) {
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const FieldCopy& c) { return c.id == id; });
    return it == fields_.end() ? nullptr : &*it;
}

// The kept frame can be wiped: the same target, layout, size and base picture, every field it drew
// still on the GPU as it drew it, and its stars cheaper to wipe than a full copy.
bool Renderer::CanWipe(int framebuffer, int width, int height, bool windowRows, const RenderTarget& base,
                       std::uint64_t baseVersion) {
    if (!kept_.valid || kept_.framebuffer != framebuffer || kept_.width != width || kept_.height != height ||
        kept_.windowRows != windowRows || kept_.baseTexture != base.texture.Get() ||
        kept_.baseVersion != baseVersion ||
        !WipeCheaperThanCopy(kept_.starsDrawn, kept_.squaresArea, width, height)) {
        return false;
    }
    const bool copiesKept = std::all_of(kept_.fields.begin(), kept_.fields.end(), [&](const KeptField& f) {
        const FieldCopy* copy = CopyWithId(f.id);
        return copy != nullptr && copy->revision == f.revision;
    });
    return copiesKept && (!software_ || CornerIsBase(framebuffer, base, baseVersion));
}

// A software rasteriser's window may drop its back buffer for a new one on a swap that changes
// drawable (one context, several windows) or size; the pixel at the target's corner, where a
// star seldom is, then no longer holds the base. A star there only costs a full copy.
bool Renderer::CornerIsBase(int framebuffer, const RenderTarget& base, std::uint64_t baseVersion) {
    if (cornerTexture_ != base.texture.Get() || cornerVersion_ != baseVersion) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, base.framebuffer.Get());
        glReadPixels(0, base.windowRows ? base.height - 1 : 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     baseCorner_.data());
        cornerTexture_ = base.texture.Get();
        cornerVersion_ = baseVersion;
    }
    std::array<unsigned char, 4> corner{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
    return corner == baseCorner_;
}

// The kept frame's stars drawn again, each square given back the base under it.
void Renderer::WipeKeptStars(const RenderTarget& base) {
    glDisable(GL_BLEND);
    glUseProgram(wipe_.Get());
    glUniform1f(wipeFlipHeight_, kept_.windowRows ? static_cast<float>(kept_.height) : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, base.texture.Get());
    ViewVolume volume =
        SetFrameUniforms(kept_.camera, kept_.width, kept_.height, wipeUniforms_,
                         static_cast<float>(kept_.width), static_cast<float>(kept_.height), 1.0f);
    double area = 0.0;
    for (const KeptField& field : kept_.fields) {
        DrawField(*CopyWithId(field.id), field, kept_.camera, kept_.time, wipeUniforms_, volume,
                  static_cast<float>(kept_.height), area);
    }
}

// Every sky mesh of the view is in the frame's base (its triangles in the glow cache, no lines):
// the frame is then the base and the stars alone.
bool Renderer::MeshesAllInBase(const RenderView& view) const {
    return std::all_of(view.skyMeshes.begin(), view.skyMeshes.end(), [&](const SkyMeshDraw& draw) {
        return draw.mesh == nullptr || (draw.mesh->lineVertices.empty() &&
                                        (draw.mesh->indices.empty() || glowCache_.Holds(*draw.mesh)));
    });
}

} // namespace stardrift
