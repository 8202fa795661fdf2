// Renderer: draws a RenderView (gradient background, star fields, sky meshes, camera) with OpenGL
// 3.3 core or OpenGL ES 3.0, whichever the current context is. It owns every GL object it makes and
// keeps them between frames: the background is drawn once per colour set and target size and
// copied afterwards; each star field and sky mesh is uploaded once per revision. It does not make
// contexts or windows, and draws nothing but the 3D scene (OverlayRenderer draws the overlay on
// top), but for a still picture over it (a SceneCover) which it lays in itself, so that a frame
// under a still overlay costs about what the scene alone does.
// Invariant: every call, the destructor included, happens with the creating context current.
#pragma once

#include "backends/gl/GlHandle.h"
#include "backends/gl/KeptFrame.h"
#include "backends/gl/RenderTarget.h"
#include "backends/gl/SceneCover.h"
#include "backends/gl/SkyGlowCache.h"
#include "backends/gl/SkyMeshPass.h"
#include "backends/gl/StarCells.h"
#include "engine/RenderView.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace stardrift {

// How a render scale below 1 is honoured.
enum class ScalePath {
    // Offscreen on GPUs; at full size on software rasterisers, where a smaller scene costs more:
    // upscaling writes every scene pixel as 1/scale^2 full-size pixels, and pixels are the cost.
    Auto,
    Offscreen, // the 3D scene drawn into a target of the render scale's size, then laid over
    FullSize,  // the stars drawn straight into the full-size target, whatever the scale
};

struct RendererOptions {
    ScalePath scalePath = ScalePath::Auto;
};

class Renderer {
public:
    // Builds the shaders on the current context. When they do not build the failure is "the
    // shaders did not build", and the compiler's whole output has already been written to log.
    static Result<std::unique_ptr<Renderer>> Create(Log& log, const RendererOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into the framebuffer bound for drawing, which must be at least
    // view.width x view.height. Leaves the GL state as it found it. False, with one log line the
    // first time, when the view cannot be drawn (a size of zero or beyond the GL's limits).
    // After the first frame of a given size and set of fields, it allocates nothing.
    // With a cover (null: none) of the view's size whose bounds hold at least kMinCoverShare of
    // the frame, on the FullSize path, the frame is the scene with the cover laid over it with
    // (ONE, ONE_MINUS_SRC_ALPHA) and CoverDrawn() is true: the caller must not lay it again.
    // Otherwise (another size, a small cover, the Offscreen path) the cover is left out and
    // CoverDrawn() is false: the caller lays it over.
    // targetKept: the framebuffer bound keeps its pixels from frame to frame (an offscreen
    // target, or a window whose swap copies its back buffer out and leaves it be). Then, when it
    // still holds this renderer's last frame of the same size and nothing was drawn over it
    // since (TargetDrawnOver), and that frame's stars were few enough, the background is put back
    // under those stars alone instead of copied whole: the same picture, to the bit.
    bool Draw(const RenderView& view, const SceneCover* cover = nullptr, bool targetKept = false);
    // The last Draw laid its cover into the frame.
    bool CoverDrawn() const { return coverDrawn_; }
    // The caller drew over the last frame (the overlay, a label, the chrome): the next frame
    // copies the whole background again.
    void TargetDrawnOver() { kept_.valid = false; }
    // Frames so far whose background was put back under the last frame's stars alone.
    std::uint64_t WipedFrames() const { return wipedFrames_; }
    // How often the background under a cover was made: once per change of the cover's revision,
    // the background's colours or the size, never for a frame that changes none of them.
    std::uint64_t CoveredBuilds() const { return coveredBuilds_; }

    // Frees every star field's GPU copy and the cached targets; the next Draw rebuilds them.
    void ReleaseCaches();

    // Below this share of the frame a cover is cheaper laid over its small area afterwards than
    // read under every star fragment of the frame (a texel read costs a star a third more).
    static constexpr double kMinCoverShare = 1.0 / 16.0;

    // Star fields not drawn for this many frames have their GPU copies freed.
    static constexpr std::uint64_t kFieldIdleFrames = 120;

    bool IsGles() const { return gles_; }
    // The GL_RENDERER string names a software rasteriser (llvmpipe, softpipe, SwiftShader).
    bool IsSoftware() const { return software_; }
    // Offscreen or FullSize: what Auto resolved to on this context.
    ScalePath ActiveScalePath() const { return scalePath_; }
    std::size_t CachedFieldCount() const { return fields_.size(); }
    std::size_t CachedSkyMeshCount() const { return skyMeshes_.CachedCount(); }
    // How often the sky's glow was drawn into its kept copy of the background (SkyGlowCache).
    std::uint64_t GlowRedraws() const { return glowCache_.Redraws(); }

private:
    struct FieldCopy {
        std::uint64_t id = 0;
        std::uint64_t revision = 0;
        GLsizei count = 0;
        std::uint64_t lastFrame = 0;
        GlBuffer buffer;
        GlVertexArray vertexArray;
        std::vector<StarCell> cells; // the buffer holds the stars in the cells' order
        // squareArea[i]: the pixels, at the reference height, of the squares of the buffer's
        // first i stars at full brightness (what a wipe of them costs, about)
        std::vector<float> squareArea;
        std::vector<GLint> firsts; // this frame's runs of visible cells, as long as cells
        std::vector<GLsizei> counts;
    };
    struct StarUniforms {
        GLint modelView = -1, projection = -1, pixelsPerSize = -1, minSprite = -1, maxSprite = -1,
              twinkleBase = -1, twinkleAmount = -1, fadeNear = -1, fadeFar = -1, upscale = -1,
              halfTarget = -1;
    };

    // One frame's sizes and the path its stars take.
    struct FrameLayout {
        GLint output = 0; // the framebuffer drawn into
        int width = 0, height = 0;
        int sceneWidth = 0, sceneHeight = 0; // the small target's, below 100 % render scale
        bool fullSize = false;               // the stars drawn straight into the target
        bool windowRows = false;             // the background cache kept in the window's layout
    };
    // What a frame's stars are laid on: the covered cache, the glow base or the background cache,
    // and the version of its picture.
    struct FrameBase {
        const RenderTarget& target;
        std::uint64_t version = 0;
    };

    Renderer(Log& log, bool gles, const RendererOptions& options);
    bool Build();
    void LookUpUniforms();
    void SetFixedUniforms();
    void SetFrameState();
    FrameLayout LayOut(const RenderView& view, GLint output) const;
    // False when the background cache cannot be made at the frame's size.
    bool UpdateBackground(const BackgroundView& background, const FrameLayout& frame);
    void PutBase(const FrameLayout& frame, const FrameBase& base, bool covered);
    void DrawStarsFullSize(const RenderView& view, const FrameLayout& frame, const FrameBase& base,
                           bool covered, bool keep);
    void DrawStarsOffscreen(const RenderView& view, const FrameLayout& frame);
    bool CheckView(const RenderView& view);
    void DrawBackground(const BackgroundView& background);
    static bool TakesCover(const SceneCover& cover, int width, int height);
    bool UpdateCovered(const SceneCover& cover, bool windowRows);
    void DrawStarRoom(const SceneCover& cover, bool windowRows);
    FieldCopy* FieldFor(const StarField& field);
    FieldCopy* CopyWithId(std::uint64_t id);
    void Upload(FieldCopy& copy, const StarField& field);
    ViewVolume SetFrameUniforms(const CameraView& camera, int width, int height, const StarUniforms& u,
                                float targetWidth, float targetHeight, float upscale);
    // Returns the stars drawn, and adds the pixels of their squares (about) to area.
    std::size_t DrawField(FieldCopy& copy, const KeptField& draw, const CameraView& camera, double time,
                          const StarUniforms& u, ViewVolume& volume, float targetHeight, double& area);
    // record, when not null, is filled with what the stars were drawn from.
    void DrawFields(const RenderView& view, const StarUniforms& uniforms, float targetWidth,
                    float targetHeight, float upscale, KeptFrame* record = nullptr);
    bool CanWipe(int framebuffer, int width, int height, bool windowRows, const RenderTarget& base,
                 std::uint64_t baseVersion);
    bool CornerIsBase(int framebuffer, const RenderTarget& base, std::uint64_t baseVersion);
    void WipeKeptStars(const RenderTarget& base);
    bool MeshesAllInBase(const RenderView& view) const;
    void ForgetIdleFields();
    void DrawSkyMeshes(const RenderView& view, GLuint output, bool covered);
    const RenderTarget& GlowBase(const RenderView& view, bool cached);

    Log& log_;
    bool gles_;
    bool software_ = false;
    ScalePath scalePath_;
    float maxPointSize_ = 64.0f;
    GLint maxSize_ = 0;
    std::uint64_t frame_ = 0;

    GlProgram background_;
    GlProgram stars_;
    GlProgram composite_;
    GlProgram covered_;
    GlProgram starsCovered_;
    GlProgram starRoomProgram_;
    GlVertexArray emptyVertexArray_;
    GLint bgBase_ = -1, bgTop_ = -1, bgBottom_ = -1, bgFlipHeight_ = -1;
    GLint coveredFlipHeight_ = -1, coveredRect_ = -1, coveredInvSize_ = -1;
    GLint roomFlipHeight_ = -1, roomRect_ = -1, roomInvSize_ = -1;
    StarUniforms starUniforms_;
    StarUniforms starsCoveredUniforms_;
    StarUniforms compositeUniforms_;
    GLint compositeInvSize_ = -1;
    GlProgram wipe_;
    StarUniforms wipeUniforms_;
    GLint wipeFlipHeight_ = -1;
    KeptFrame kept_;
    // The base's pixel at the target's (0, 0), for the base (by texture) and version named.
    std::array<unsigned char, 4> baseCorner_{};
    GLuint cornerTexture_ = 0;
    std::uint64_t cornerVersion_ = 0;
    std::uint64_t wipedFrames_ = 0;

    RenderTarget backgroundCache_;
    bool backgroundValid_ = false;
    BackgroundView cachedBackground_;
    // The background with the cover laid over it, in the background cache's layout; valid for
    // the cover named below while the background cache is not redrawn.
    RenderTarget coveredCache_;
    RenderTarget starRoom_; // upright, whatever the caches' layout; made with the covered cache
    bool coveredValid_ = false;
    GLuint coveredTexture_ = 0;
    std::uint64_t coveredRevision_ = 0;
    std::uint64_t coveredBuilds_ = 0;
    bool coverDrawn_ = false;
    RenderTarget scene_; // the 3D scene below 100 % render scale

    std::vector<FieldCopy> fields_;
    SkyMeshPass skyMeshes_;
    SkyGlowCache glowCache_;
    std::uint64_t backgroundDraws_ = 0;
    bool reportedBadSize_ = false;
    bool reportedBadScale_ = false;
};

} // namespace stardrift
