// SkyGlowCache: see SkyGlowCache.h. The cache is the background copied (alike layouts: a memcpy)
// with the triangles added over it; a mirrored layout (a window's rows) is drawn with the
// projection's y turned over, so the same picture lands in it upside down.
#include "backends/gl/SkyGlowCache.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

bool SkyGlowCache::Fresh(std::uint64_t backgroundDraws, const Mat4& projection, const Item* items,
                         std::size_t count) const {
    if (!valid_ || backgroundDraws != backgroundDraws_ || count != count_) {
        return false;
    }
    // A zoom moves the frame's edges by the change of the half view's tangent, 1 / f: the same
    // measure as a turn, so a narrow view takes a large change of f and a wide one a small one.
    // The other entries are depth only, which an additive glow does not use.
    for (std::size_t k : {std::size_t{0}, std::size_t{5}}) {
        if (!(std::abs(1.0f / projection[k] - 1.0f / projection_[k]) <= kMaxDrift)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (items[i].mesh->Id() != ids_[i] || items[i].mesh->Revision() != revisions_[i]) {
            return false;
        }
        for (std::size_t k = 0; k < 11; ++k) { // the rotation's entries (no translation at infinity)
            if (std::abs(items[i].modelView[k] - modelViews_[i][k]) > kMaxDrift) {
                return false;
            }
        }
    }
    return true;
}

const RenderTarget& SkyGlowCache::Base(const RenderTarget& background, std::uint64_t backgroundDraws,
                                       const Mat4& projection, const Item* items, std::size_t count,
                                       SkyMeshPass& pass, std::uint64_t frame, Log& log) {
    used_ = false;
    if (count == 0 || count > kMaxMeshes) {
        return background;
    }
    const int width = background.width, height = background.height;
    if (!cache_.Fits(width, height, background.windowRows)) {
        valid_ = false;
    }
    if (!cache_.Ensure(width, height, GL_NEAREST, background.windowRows, log)) {
        valid_ = false;
        return background;
    }
    used_ = true;
    if (Fresh(backgroundDraws, projection, items, count)) {
        for (std::size_t i = 0; i < count; ++i) {
            pass.Touch(*items[i].mesh, frame); // kept while drawn from the cache
        }
        return cache_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, background.framebuffer.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, cache_.framebuffer.Get());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, cache_.framebuffer.Get());
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);
    Mat4 drawn = projection;
    if (cache_.windowRows) {
        for (std::size_t k = 1; k < 16; k += 4) {
            drawn[k] = -drawn[k];
        }
    }
    pass.Begin(drawn, 0);
    for (std::size_t i = 0; i < count; ++i) {
        pass.Draw(*items[i].mesh, items[i].modelView, frame, SkyMeshParts::Triangles);
        modelViews_[i] = items[i].modelView;
        ids_[i] = items[i].mesh->Id();
        revisions_[i] = items[i].mesh->Revision();
    }
    count_ = count;
    projection_ = projection;
    backgroundDraws_ = backgroundDraws;
    valid_ = true;
    ++redraws_;
    return cache_;
}

bool SkyGlowCache::Holds(const SkyMesh& mesh) const {
    if (!used_) {
        return false;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        if (ids_[i] == mesh.Id()) {
            return true;
        }
    }
    return false;
}

void SkyGlowCache::Release() {
    cache_ = RenderTarget{};
    valid_ = false;
    used_ = false;
}

} // namespace stardrift
