// SkyGlowCache: the frame's background with the sky meshes' glow (their triangles) added, kept
// between frames. On a software rasteriser the glow's area is its whole cost (the Milky Way across
// the view is about a million pixels a frame at phone size), while the glow is so soft that a shift
// of a few pixels changes it by a step or two of 255. So it is drawn again only when its view has
// turned by more than kMaxDrift, or the background, the projection or a mesh changed, and the frame
// copies the cache where it copied the background: a memcpy for a memcpy, in the same layout.
// Only meshes at infinity are kept (their view is their rotation alone); lines never are.
// Invariant: every call, the destructor included, happens with the creating context current.
#pragma once

#include "backends/gl/RenderTarget.h"
#include "backends/gl/SkyMeshPass.h"
#include "engine/SkyMesh.h"
#include "platform/Log.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace stardrift {

class SkyGlowCache {
public:
    using Mat4 = std::array<float, 16>; // column-major

    // The most a view may turn before the glow is drawn again, as the largest change of an entry
    // of its rotation (about radians): 0.0105 is 0.6°, 21 pixels at 2340 px over 67°. Measured on
    // the Milky Way's core at 1080x2340, the glow turned by 0.6° changes no channel of any pixel by
    // more than 3 of 255 and 2 % of them by 2, where the glow itself spans about 40.
    static constexpr float kMaxDrift = 0.0105f;
    static constexpr std::size_t kMaxMeshes = 4;

    struct Item {
        const SkyMesh* mesh = nullptr;
        Mat4 modelView{};
    };

    // The target the frame copies as its base: background itself when none of items (meshes at
    // infinity with triangles) is given or more than kMaxMeshes are; otherwise the cache, in
    // background's size and layout, brought up to date first. backgroundDraws counts the
    // background's redraws. A cache that cannot be made gives background, and Holds() is false.
    const RenderTarget& Base(const RenderTarget& background, std::uint64_t backgroundDraws,
                             const Mat4& projection, const Item* items, std::size_t count, SkyMeshPass& pass,
                             std::uint64_t frame, Log& log);
    // The last Base put mesh's triangles into the cache: the frame's pass draws its lines only.
    bool Holds(const SkyMesh& mesh) const;
    // How often the glow was drawn into the cache.
    std::uint64_t Redraws() const { return redraws_; }
    void Release();

private:
    bool Fresh(std::uint64_t backgroundDraws, const Mat4& projection, const Item* items,
               std::size_t count) const;

    RenderTarget cache_;
    bool valid_ = false;
    bool used_ = false;
    std::uint64_t backgroundDraws_ = 0;
    Mat4 projection_{};
    std::array<Mat4, kMaxMeshes> modelViews_{};
    std::array<std::uint64_t, kMaxMeshes> ids_{};       // ids, never pointers: a freed mesh's
    std::array<std::uint64_t, kMaxMeshes> revisions_{}; // address may hold a new one

    std::size_t count_ = 0;
    std::uint64_t redraws_ = 0;
};

} // namespace stardrift
