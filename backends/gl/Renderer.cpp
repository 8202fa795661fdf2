// Renderer: the frame, pass by pass (see the header for what it owns).
//   1. The background cache (full size) is redrawn only when its colours or the size change,
//      then copied into the target: a copy costs a fraction of a shaded full-screen pass.
//      A software rasteriser (Mesa's) copies with memcpy only between buffers laid out alike,
//      and a window's own buffer is BGRA with its top row first, where our targets are RGBA
//      with the bottom row first; any other copy is a shaded full-screen pass, several times
//      the cost of the whole scene. So for a window the cache is kept in the window's layout
//      (drawn mirrored, copied back mirrored: the same picture on any GL, memcpy on Mesa's).
//      On a target that keeps its pixels and still holds the last frame (KeptFrame.h), the copy
//      is replaced by the last frame's stars drawn again with the Wipe program, which writes the
//      cache's pixels over their squares alone: the same picture for a few percent of the pixels.
//   2. At 100 % the stars are added straight onto the target.
//   3. Below 100 % (offscreen path) the stars are drawn into a small target on black, and laid
//      over the target star by star (background + stars, written, not blended): only the stars'
//      footprints are touched, where a full-screen upscale would cost several frames' worth on a
//      software rasteriser. Still, each scene pixel becomes 1/scale^2 target pixels, so there a
//      smaller scene is never cheaper than drawing the stars at full size, which Auto does.
//   Sky meshes are added after the stars; at full size without a cover, the glow of those at
//   infinity is kept in a copy of the background (SkyGlowCache) that step 1 copies instead.
//   With a cover, at full size, step 1 copies the covered cache instead (the background with the
//   cover over it, made once per change of either, in the background cache's layout, so the copy
//   stays a memcpy), and every star fragment is dimmed by the cover's alpha where it falls and
//   clipped as under it, from one read of the star room made with the cache. Laying the cover over afterwards
//   would cost a pass over its whole area, most of the frame's cost on a software rasteriser when the cover
//   is the settings panel. The offscreen path (GPUs, where that pass is cheap) leaves the cover to its owner.
#include "backends/gl/Renderer.h"

#include "backends/gl/GlStateGuard.h"
#include "backends/gl/Shaders.h"
#include "backends/gl/SoftwareRenderer.h"
#include "backends/gl/SpriteReach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace stardrift {
namespace {

using Mat4 = std::array<float, 16>; // column-major

// Sizes in Star::size are pixels at this target height.
constexpr float kReferenceHeight = 1080.0f;
// The smallest sprite, in pixels of the target drawn into: below it the core would fall between
// pixel centres and twinkle as the camera moves.
constexpr float kMinSprite = 4.5f;
// Largest sprite as a share of the target height, so a huge star cannot cost a full-screen pass.
constexpr float kMaxSpriteShare = 0.12f;
constexpr float kMinFieldOfView = 0.01f; // degrees; a zoom starts at 0
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kTwoPi = 6.283185307179586f;

// World to camera space, then object space to camera space: the camera looks along its +z. An
// object at infinity keeps the turn alone: no travel of either can shift it.
Mat4 ModelView(const Pose& object, const Pose& camera, bool atInfinity) {
    const Quat toCamera = camera.rotation.Normalized().Inverse();
    const Quat r = toCamera * object.rotation.Normalized();
    const Vec3 x = r * Vec3{object.scale.x, 0, 0};
    const Vec3 y = r * Vec3{0, object.scale.y, 0};
    const Vec3 z = r * Vec3{0, 0, object.scale.z};
    const Vec3 t = atInfinity ? Vec3{} : toCamera * (object.position - camera.position);
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
}

// Left-handed perspective: view depth z in [near, far] maps to depth -1..1, w = z.
Mat4 Projection(const CameraView& camera, float aspect, float nearClip, float farClip) {
    float fov = camera.fieldOfView;
    if (!(fov > kMinFieldOfView)) { // also catches NaN
        fov = kMinFieldOfView;
    }
    fov = std::min(fov, kMaxFieldOfView);
    const float f = 1.0f / std::tan(fov * kDegToRad * 0.5f);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (farClip + nearClip) / (farClip - nearClip);
    m[11] = 1.0f;
    m[14] = -2.0f * farClip * nearClip / (farClip - nearClip);
    return m;
}

// The pixels of star's square at the reference height at full brightness, as the star vertex
// shader sizes it (a pixel wider for the wipe): an upper bound of what drawing it again costs.
float SquareArea(const Star& star) {
    const float peak =
        std::max({star.color.r, star.color.g, star.color.b}) * std::clamp(star.color.a, 0.0f, 1.0f);
    if (!(peak >= 0.002f)) {
        return 0.0f;
    }
    const float sprite = std::max(std::max(star.size, 0.0f) * kGlowSpan, kMinSprite);
    const float side = std::max(sprite * SpriteReach(peak), 1.0f) + 1.0f;
    return side * side;
}

void Clips(const CameraView& camera, float& nearClip, float& farClip) {
    nearClip = camera.nearClip > 1e-4f ? camera.nearClip : 1e-4f;
    farClip = camera.farClip > nearClip * 1.001f ? camera.farClip : nearClip * 1000.0f;
}

} // namespace

Result<std::unique_ptr<Renderer>> Renderer::Create(Log& log, const RendererOptions& options) {
    const bool gles = !epoxy_is_desktop_gl();
    std::unique_ptr<Renderer> renderer(new Renderer(log, gles, options));
    if (!renderer->Build()) {
        return Failure("the shaders did not build");
    }
    return renderer;
}

Renderer::Renderer(Log& log, bool gles, const RendererOptions& options)
    : log_(log), gles_(gles), scalePath_(options.scalePath) {}

Renderer::~Renderer() = default;

bool Renderer::Build() {
    background_ = BuildProgram(ShaderKind::Background, gles_, log_);
    stars_ = BuildProgram(ShaderKind::Stars, gles_, log_);
    composite_ = BuildProgram(ShaderKind::Composite, gles_, log_);
    covered_ = BuildProgram(ShaderKind::Covered, gles_, log_);
    starsCovered_ = BuildProgram(ShaderKind::StarsCovered, gles_, log_);
    starRoomProgram_ = BuildProgram(ShaderKind::StarRoom, gles_, log_);
    wipe_ = BuildProgram(ShaderKind::Wipe, gles_, log_);
    if (!background_ || !stars_ || !composite_ || !covered_ || !starsCovered_ || !starRoomProgram_ ||
        !wipe_ || !skyMeshes_.Build(gles_, log_)) {
        return false;
    }
    emptyVertexArray_ = GlVertexArray::Make();
    LookUpUniforms();
    SetFixedUniforms();

    GLfloat pointRange[2] = {1.0f, 64.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    maxPointSize_ = std::max(pointRange[1], 1.0f);
    GLint texSize = 0, rbSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rbSize);
    maxSize_ = std::min(texSize, rbSize);

    software_ = IsSoftwareRenderer();
    if (scalePath_ == ScalePath::Auto) {
        scalePath_ = software_ ? ScalePath::FullSize : ScalePath::Offscreen;
    }
    return true;
}

// The locations of the uniforms the frames set, looked up once per program.
void Renderer::LookUpUniforms() {
    bgBase_ = glGetUniformLocation(background_.Get(), "u_base");
    bgTop_ = glGetUniformLocation(background_.Get(), "u_top");
    bgBottom_ = glGetUniformLocation(background_.Get(), "u_bottom");
    bgFlipHeight_ = glGetUniformLocation(background_.Get(), "u_flipHeight");
    auto starLocations = [](GLuint program) {
        StarUniforms u;
        u.modelView = glGetUniformLocation(program, "u_modelView");
        u.projection = glGetUniformLocation(program, "u_projection");
        u.pixelsPerSize = glGetUniformLocation(program, "u_pixelsPerSize");
        u.minSprite = glGetUniformLocation(program, "u_minSprite");
        u.maxSprite = glGetUniformLocation(program, "u_maxSprite");
        u.twinkleBase = glGetUniformLocation(program, "u_twinkleBase");
        u.twinkleAmount = glGetUniformLocation(program, "u_twinkleAmount");
        u.fadeNear = glGetUniformLocation(program, "u_fadeNear");
        u.fadeFar = glGetUniformLocation(program, "u_fadeFar");
        u.upscale = glGetUniformLocation(program, "u_upscale");
        u.halfTarget = glGetUniformLocation(program, "u_halfTarget");
        return u;
    };
    starUniforms_ = starLocations(stars_.Get());
    starsCoveredUniforms_ = starLocations(starsCovered_.Get());
    compositeUniforms_ = starLocations(composite_.Get());
    wipeUniforms_ = starLocations(wipe_.Get());
    wipeFlipHeight_ = glGetUniformLocation(wipe_.Get(), "u_flipHeight");
    compositeInvSize_ = glGetUniformLocation(composite_.Get(), "u_invTargetSize");
    coveredFlipHeight_ = glGetUniformLocation(covered_.Get(), "u_flipHeight");
    coveredRect_ = glGetUniformLocation(covered_.Get(), "u_rect");
    coveredInvSize_ = glGetUniformLocation(covered_.Get(), "u_invTargetSize");
    roomFlipHeight_ = glGetUniformLocation(starRoomProgram_.Get(), "u_flipHeight");
    roomRect_ = glGetUniformLocation(starRoomProgram_.Get(), "u_rect");
    roomInvSize_ = glGetUniformLocation(starRoomProgram_.Get(), "u_invTargetSize");
}

// The uniforms no frame changes: each program's texture units and the sprites' reach table.
void Renderer::SetFixedUniforms() {
    // Texture units: 0 the background cache, 1 the small scene, 2 the cover
    // (or, for the stars under it, the star room).
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const auto units = [](const GlProgram& p) {
        glUseProgram(p.Get());
        glUniform1i(glGetUniformLocation(p.Get(), "u_background"), 0);
        glUniform1i(glGetUniformLocation(p.Get(), "u_scene"), 1);
        glUniform1i(glGetUniformLocation(p.Get(), "u_cover"), 2);
        glUniform1i(glGetUniformLocation(p.Get(), "u_overlay"), 2);
        glUniform1i(glGetUniformLocation(p.Get(), "u_starRoom"), 2);
    };
    for (const GlProgram* p : {&composite_, &covered_, &starsCovered_, &starRoomProgram_, &wipe_}) {
        units(*p);
    }
    const std::array<float, kReachEntries> reach = SpriteReachTable();
    for (const GlProgram* p : {&stars_, &starsCovered_, &composite_, &wipe_}) {
        glUseProgram(p->Get());
        glUniform1fv(glGetUniformLocation(p->Get(), "u_reach"), static_cast<GLsizei>(reach.size()),
                     reach.data());
    }
    glUseProgram(static_cast<GLuint>(program));
}

void Renderer::ReleaseCaches() {
    fields_.clear();
    skyMeshes_.Release();
    glowCache_.Release();
    backgroundCache_ = RenderTarget{};
    coveredCache_ = RenderTarget{};
    starRoom_ = RenderTarget{};
    scene_ = RenderTarget{};
    backgroundValid_ = false;
    coveredValid_ = false;
    kept_.valid = false;
}

bool Renderer::CheckView(const RenderView& view) {
    if (view.width <= 0 || view.height <= 0 || view.width > maxSize_ || view.height > maxSize_) {
        if (!reportedBadSize_) {
            HostLine(log_, "renderer: cannot draw a " + std::to_string(view.width) + "x" +
                               std::to_string(view.height) + " frame; expected sides of 1 to " +
                               std::to_string(maxSize_) + " pixels");
            reportedBadSize_ = true;
        }
        return false;
    }
    if (!(view.renderScale >= 0.1f && view.renderScale <= 1.0f) && !reportedBadScale_) {
        HostLine(log_, "renderer: render scale " + std::to_string(view.renderScale) +
                           " is outside 0.1 to 1; drawing at the nearest of those");
        reportedBadScale_ = true;
    }
    return true;
}

void Renderer::DrawBackground(const BackgroundView& bg) {
    glBindFramebuffer(GL_FRAMEBUFFER, backgroundCache_.framebuffer.Get());
    glViewport(0, 0, backgroundCache_.width, backgroundCache_.height);
    glDisable(GL_BLEND);
    glUseProgram(background_.Get());
    glUniform4f(bgBase_, bg.base.r, bg.base.g, bg.base.b, bg.base.a);
    glUniform4f(bgTop_, bg.glowTop.r, bg.glowTop.g, bg.glowTop.b, bg.glowTop.a);
    glUniform4f(bgBottom_, bg.glowBottom.r, bg.glowBottom.g, bg.glowBottom.b, bg.glowBottom.a);
    glUniform1f(bgFlipHeight_,
                backgroundCache_.windowRows ? static_cast<float>(backgroundCache_.height) : 0.0f);
    glBindVertexArray(emptyVertexArray_.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    cachedBackground_ = bg;
    backgroundValid_ = true;
    cornerTexture_ = 0;
    ++backgroundDraws_;
    coveredValid_ = false; // it holds the old background
}

Renderer::FieldCopy* Renderer::FieldFor(const StarField& field) {
    auto it =
        std::find_if(fields_.begin(), fields_.end(), [&](const FieldCopy& c) { return c.id == field.Id(); });
    if (it == fields_.end()) {
        FieldCopy copy;
        copy.id = field.Id();
        copy.revision = field.Revision() + 1; // forces the first upload
        copy.buffer = GlBuffer::Make();
        copy.vertexArray = GlVertexArray::Make();
        glBindVertexArray(copy.vertexArray.Get());
        glBindBuffer(GL_ARRAY_BUFFER, copy.buffer.Get());
        constexpr auto stride = static_cast<GLsizei>(sizeof(Star));
        // Star is read as the GPU's vertex layout as it is, so an upload is one copy.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Star, position)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Star, color)));
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Star, size)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Star, twinklePhase)));
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
        }
        fields_.push_back(std::move(copy));
        it = fields_.end() - 1;
    }
    if (it->revision != field.Revision()) {
        Upload(*it, field);
    }
    it->lastFrame = frame_;
    return &*it;
}

// Uploads the stars in the order of their cells, and keeps the cells for culling.
void Renderer::Upload(FieldCopy& copy, const StarField& field) {
    StarCells sorted = SortIntoCells(field.stars);
    std::vector<Star> ordered(field.stars.size());
    for (std::size_t i = 0; i < sorted.order.size(); ++i) {
        ordered[i] = field.stars[sorted.order[i]];
    }
    glBindBuffer(GL_ARRAY_BUFFER, copy.buffer.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered.size() * sizeof(Star)),
                 ordered.empty() ? nullptr : ordered.data(), GL_STATIC_DRAW);
    copy.count = static_cast<GLsizei>(ordered.size());
    copy.squareArea.assign(ordered.size() + 1, 0.0f);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        copy.squareArea[i + 1] = copy.squareArea[i] + SquareArea(ordered[i]);
    }
    copy.cells = std::move(sorted.cells);
    copy.firsts.assign(copy.cells.size(), 0);
    copy.counts.assign(copy.cells.size(), 0);
    copy.revision = field.Revision();
}

// targetWidth x targetHeight: the size of the target the stars are drawn into; upscale: full-size
// pixels per pixel of it. Both passes below 100 % get the same values, so they size each sprite alike.
ViewVolume Renderer::SetFrameUniforms(const CameraView& camera, int width, int height, const StarUniforms& u,
                                      float targetWidth, float targetHeight, float upscale) {
    float nearClip = 0.0f, farClip = 0.0f;
    Clips(camera, nearClip, farClip);
    const Mat4 projection =
        Projection(camera, static_cast<float>(width) / static_cast<float>(height), nearClip, farClip);
    glUniformMatrix4fv(u.projection, 1, GL_FALSE, projection.data());
    glUniform1f(u.pixelsPerSize, kGlowSpan * targetHeight / kReferenceHeight);
    glUniform1f(u.minSprite, kMinSprite);
    const float maxSprite =
        std::min(maxPointSize_ / upscale, std::max(kMinSprite, kMaxSpriteShare * targetHeight));
    glUniform1f(u.maxSprite, maxSprite);
    glUniform1f(u.upscale, upscale);
    // Stars fade in from the far plane and out before the near one, so none pops at either.
    const float nearFade = nearClip + std::max(nearClip * 4.0f, 0.5f);
    glUniform2f(u.fadeNear, nearClip, std::min(nearFade, farClip));
    glUniform2f(u.fadeFar, farClip * 0.85f, farClip);
    glUniform2f(u.halfTarget, 0.5f * targetWidth, 0.5f * targetHeight);
    ViewVolume volume;
    WidenForSprites(volume, projection[0], projection[5], targetWidth, targetHeight, maxSprite);
    volume.nearZ = nearClip;
    volume.farZ = farClip;
    return volume;
}

// The cells of copy in view, drawn with draw's pose and twinkle.
std::size_t Renderer::DrawField(FieldCopy& copy, const KeptField& draw, const CameraView& camera, double time,
                                const StarUniforms& u, ViewVolume& volume, float targetHeight, double& area) {
    const Mat4 modelView = ModelView(draw.pose, camera.pose, draw.atInfinity);
    glUniformMatrix4fv(u.modelView, 1, GL_FALSE, modelView.data());
    const double wave = std::fmod(time * static_cast<double>(draw.twinkleSpeed), static_cast<double>(kTwoPi));
    glUniform1f(u.twinkleBase, std::isfinite(wave) ? static_cast<float>(wave) : 0.0f);
    glUniform1f(u.twinkleAmount, std::clamp(draw.twinkleAmount, 0.0f, 1.0f));
    volume.modelView = modelView;
    volume.scale =
        std::max({std::abs(draw.pose.scale.x), std::abs(draw.pose.scale.y), std::abs(draw.pose.scale.z)});
    const std::size_t runs = VisibleRuns(copy.cells, volume, copy.firsts, copy.counts);
    if (runs == 0) {
        return 0;
    }
    glBindVertexArray(copy.vertexArray.Get());
    if (gles_) { // OpenGL ES 3.0 has no multi-draw
        for (std::size_t r = 0; r < runs; ++r) {
            glDrawArrays(GL_POINTS, copy.firsts[r], copy.counts[r]);
        }
    } else {
        glMultiDrawArrays(GL_POINTS, copy.firsts.data(), copy.counts.data(), static_cast<GLsizei>(runs));
    }
    std::size_t stars = 0;
    double referenceArea = 0.0;
    for (std::size_t r = 0; r < runs; ++r) {
        const auto first = static_cast<std::size_t>(copy.firsts[r]);
        const auto count = static_cast<std::size_t>(copy.counts[r]);
        referenceArea += copy.squareArea[first + count] - copy.squareArea[first];
        stars += count;
    }
    const double scale = targetHeight / kReferenceHeight;
    area += referenceArea * scale * scale;
    return stars;
}

void Renderer::DrawFields(const RenderView& view, const StarUniforms& u, float targetWidth,
                          float targetHeight, float upscale, KeptFrame* record) {
    ViewVolume volume =
        SetFrameUniforms(view.camera, view.width, view.height, u, targetWidth, targetHeight, upscale);
    if (record != nullptr) {
        record->fields.clear();
        record->starsDrawn = 0;
        record->squaresArea = 0.0;
        record->camera = view.camera;
        record->time = view.time;
    }
    for (const StarDraw& draw : view.stars) {
        if (draw.field == nullptr || draw.field->stars.empty()) {
            continue;
        }
        FieldCopy* copy = FieldFor(*draw.field);
        const KeptField field{copy->id,
                              copy->revision,
                              draw.pose,
                              draw.field->twinkleSpeed,
                              draw.field->twinkleAmount,
                              draw.field->atInfinity};
        double area = 0.0;
        const std::size_t stars =
            DrawField(*copy, field, view.camera, view.time, u, volume, targetHeight, area);
        if (record != nullptr && stars > 0) {
            record->fields.push_back(field);
            record->starsDrawn += stars;
            record->squaresArea += area;
        }
    }
}

void Renderer::ForgetIdleFields() {
    std::erase_if(fields_, [&](const FieldCopy& c) { return frame_ - c.lastFrame > kFieldIdleFrames; });
    skyMeshes_.ForgetIdle(frame_, kFieldIdleFrames);
}

// Added at full size after the stars on either path (adding is the same in any order), where the
// offscreen path's composite, which writes rather than adds, cannot overwrite them.
void Renderer::DrawSkyMeshes(const RenderView& view, GLuint output, bool covered) {
    if (view.skyMeshes.empty()) {
        return;
    }
    float nearClip = 0.0f, farClip = 0.0f;
    Clips(view.camera, nearClip, farClip);
    const Mat4 projection = Projection(
        view.camera, static_cast<float>(view.width) / static_cast<float>(view.height), nearClip, farClip);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, view.width, view.height);
    skyMeshes_.Begin(projection, covered ? starRoom_.texture.Get() : 0);
    for (const SkyMeshDraw& draw : view.skyMeshes) {
        if (draw.mesh != nullptr) {
            const SkyMeshParts parts =
                glowCache_.Holds(*draw.mesh) ? SkyMeshParts::Lines : SkyMeshParts::Both;
            skyMeshes_.Draw(*draw.mesh, ModelView(draw.pose, view.camera.pose, draw.mesh->atInfinity), frame_,
                            parts);
        }
    }
}

// The background with the glow of the meshes at infinity in it, at full size without a cover;
// the background alone otherwise (the offscreen path's composite reads the background under each
// star, and a cover's frames are drawn as they come).
const RenderTarget& Renderer::GlowBase(const RenderView& view, bool cached) {
    std::array<SkyGlowCache::Item, SkyGlowCache::kMaxMeshes + 1> items;
    std::size_t count = 0;
    for (const SkyMeshDraw& draw : view.skyMeshes) {
        if (cached && count < items.size() && draw.mesh != nullptr && draw.mesh->atInfinity &&
            !draw.mesh->indices.empty()) {
            items[count++] = {draw.mesh, ModelView(draw.pose, view.camera.pose, true)};
        }
    }
    float nearClip = 0.0f, farClip = 0.0f;
    Clips(view.camera, nearClip, farClip);
    const Mat4 projection = Projection(
        view.camera, static_cast<float>(view.width) / static_cast<float>(view.height), nearClip, farClip);
    return glowCache_.Base(backgroundCache_, backgroundDraws_, projection, items.data(), count, skyMeshes_,
                           frame_, log_);
}

// The state every pass below relies on; the guard in Draw puts the caller's back.
void Renderer::SetFrameState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!gles_) {
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
    for (GLuint unit = 0; unit < 3; ++unit) {
        glBindSampler(unit, 0);
    }
}

Renderer::FrameLayout Renderer::LayOut(const RenderView& view, GLint output) const {
    FrameLayout frame;
    frame.output = output;
    frame.width = view.width;
    frame.height = view.height;
    const float scale = std::isfinite(view.renderScale) ? std::clamp(view.renderScale, 0.1f, 1.0f) : 1.0f;
    frame.sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.width) * scale)));
    frame.sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.height) * scale)));
    frame.fullSize = (frame.sceneWidth == frame.width && frame.sceneHeight == frame.height) ||
                     scalePath_ == ScalePath::FullSize;
    // The composite pass reads the cache upright, so only a full-size frame takes the window's layout.
    frame.windowRows = output == 0 && software_ && !gles_ && frame.fullSize;
    return frame;
}

bool Renderer::UpdateBackground(const BackgroundView& bg, const FrameLayout& frame) {
    if (!backgroundCache_.Fits(frame.width, frame.height, frame.windowRows)) {
        backgroundValid_ = false; // a new target holds no picture yet
    }
    if (!backgroundCache_.Ensure(frame.width, frame.height, GL_NEAREST, frame.windowRows, log_)) {
        return false;
    }
    if (!backgroundValid_ || cachedBackground_.revision != bg.revision ||
        !(cachedBackground_.base == bg.base) || !(cachedBackground_.glowTop == bg.glowTop) ||
        !(cachedBackground_.glowBottom == bg.glowBottom)) {
        DrawBackground(bg);
        kept_.valid = false; // it holds the old background
    }
    return true;
}

// The base under this frame's stars into the target: the last frame's stars wiped where that is
// the same picture for less, else the whole base copied.
void Renderer::PutBase(const FrameLayout& frame, const FrameBase& base, bool covered) {
    const auto output = static_cast<GLuint>(frame.output);
    if (!covered && frame.fullSize &&
        CanWipe(frame.output, frame.width, frame.height, frame.windowRows, base.target, base.version)) {
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        glViewport(0, 0, frame.width, frame.height);
        WipeKeptStars(base.target);
        ++wipedFrames_;
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, base.target.framebuffer.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
    const int top = frame.windowRows ? 0 : frame.height; // a mirrored cache is copied back mirrored
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, frame.height - top, frame.width, top,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// The stars added straight onto the target (under the cover's alpha when covered); with keep,
// what they were drawn from is kept for the next frame's wipe.
void Renderer::DrawStarsFullSize(const RenderView& view, const FrameLayout& frame, const FrameBase& base,
                                 bool covered, bool keep) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame.output));
    glViewport(0, 0, frame.width, frame.height);
    if (covered) {
        glUseProgram(starsCovered_.Get());
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, starRoom_.texture.Get());
    } else {
        glUseProgram(stars_.Get());
    }
    DrawFields(view, covered ? starsCoveredUniforms_ : starUniforms_, static_cast<float>(frame.width),
               static_cast<float>(frame.height), 1.0f, keep ? &kept_ : nullptr);
    kept_.valid = keep;
    kept_.framebuffer = frame.output;
    kept_.width = frame.width;
    kept_.height = frame.height;
    kept_.windowRows = frame.windowRows;
    kept_.baseTexture = base.target.texture.Get();
    kept_.baseVersion = base.version;
}

// The stars drawn small on black, then laid over the target star by star with the background
// under each (written, not blended). Nothing when the small target cannot be made.
void Renderer::DrawStarsOffscreen(const RenderView& view, const FrameLayout& frame) {
    if (!scene_.Ensure(frame.sceneWidth, frame.sceneHeight, GL_LINEAR, false, log_)) {
        return;
    }
    const auto sceneWidth = static_cast<float>(frame.sceneWidth);
    const auto sceneHeight = static_cast<float>(frame.sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer.Get());
    glViewport(0, 0, frame.sceneWidth, frame.sceneHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(stars_.Get());
    const float upscale = static_cast<float>(frame.height) / sceneHeight;
    DrawFields(view, starUniforms_, sceneWidth, sceneHeight, upscale);

    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame.output));
    glViewport(0, 0, frame.width, frame.height);
    glUseProgram(composite_.Get());
    glUniform2f(compositeInvSize_, 1.0f / static_cast<float>(frame.width),
                1.0f / static_cast<float>(frame.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backgroundCache_.texture.Get());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene_.texture.Get());
    DrawFields(view, compositeUniforms_, sceneWidth, sceneHeight, upscale);
}

bool Renderer::Draw(const RenderView& view, const SceneCover* cover, bool targetKept) {
    coverDrawn_ = false;
    if (!targetKept) {
        kept_.valid = false;
    }
    if (!CheckView(view)) {
        return false;
    }
    ++frame_;
    GlStateGuard guard(!gles_);
    GLint output = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output);
    SetFrameState();
    const FrameLayout frame = LayOut(view, output);
    if (!UpdateBackground(view.background, frame)) {
        return false;
    }
    const bool covered = frame.fullSize && cover != nullptr &&
                         TakesCover(*cover, frame.width, frame.height) &&
                         UpdateCovered(*cover, frame.windowRows);
    const RenderTarget& glowed =
        GlowBase(view, frame.fullSize && !covered); // also when covered: no glow kept
    const FrameBase base{covered ? coveredCache_ : glowed, glowCache_.Redraws()};
    PutBase(frame, base, covered);
    // Only a frame of its base and its stars alone can be wiped next time: a sky mesh drawn over
    // it (lines, or a glow the cache does not hold) covers pixels the stars' squares do not.
    const bool keep = targetKept && frame.fullSize && !covered && MeshesAllInBase(view);
    kept_.valid = false;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);
    if (frame.fullSize) {
        DrawStarsFullSize(view, frame, base, covered, keep);
    } else {
        DrawStarsOffscreen(view, frame);
    }
    DrawSkyMeshes(view, static_cast<GLuint>(output), covered);
    ForgetIdleFields();
    coverDrawn_ = covered;
    return true;
}

} // namespace stardrift
