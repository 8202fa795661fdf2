// GlFramePass: one frame drawn with OpenGL, the same for every host that draws with it (the
// headless offscreen target, the settings window): the 3D scene, then the overlay on top at full
// resolution. The host binds its framebuffer first and presents afterwards; this owns the two
// GL renderers and knows no window, context or target. While the tree stays still its kept
// picture goes to the scene renderer as a cover, laid in under the stars, not over them.
// Invariant: made, used and destroyed with the host's context current.
#pragma once

#include "backends/gl/OverlayRenderer.h"
#include "backends/gl/Renderer.h"
#include "engine/RenderView.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <memory>

namespace stardrift {

class GlFramePass {
public:
    // Builds both renderers on the current context, or the one-line reason one cannot be built.
    static Result<std::unique_ptr<GlFramePass>> Create(Log& log);

    // Draws view into the framebuffer bound for drawing. view.overlayShown false: the scene and
    // the host's chrome alone (the wallpaper preview and its back button). targetKept: that
    // framebuffer keeps its pixels from frame to frame (see Renderer::Draw).
    void Draw(const RenderView& view, bool targetKept = false);

    // The two renderers, for tests and benchmarks that look at how a frame was drawn.
    const Renderer& Scene() const { return *scene_; }
    const OverlayRenderer& Overlay() const { return *overlay_; }

private:
    GlFramePass(std::unique_ptr<Renderer> scene, std::unique_ptr<OverlayRenderer> overlay)
        : scene_(std::move(scene)), overlay_(std::move(overlay)) {}
    std::unique_ptr<Renderer> scene_;
    std::unique_ptr<OverlayRenderer> overlay_;
};

} // namespace stardrift
