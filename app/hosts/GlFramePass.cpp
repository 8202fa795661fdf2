// GlFramePass: see GlFramePass.h.
#include "app/hosts/GlFramePass.h"

namespace stardrift {

// Builds the scene renderer, then the overlay's, stopping at the first failure; each frame then
// hands the overlay's cover to the scene and the scene's answer back to the overlay.
Result<std::unique_ptr<GlFramePass>> GlFramePass::Create(Log& log) {
    auto scene = Renderer::Create(log);
    if (!scene) {
        return Failure(scene.Error());
    }
    auto overlay = OverlayRenderer::Create(log);
    if (!overlay) {
        return Failure(overlay.Error());
    }
    return std::unique_ptr<GlFramePass>(new GlFramePass(std::move(*scene), std::move(*overlay)));
}

void GlFramePass::Draw(const RenderView& view, bool targetKept) {
    overlay_->Prepare(view, view.overlayShown);
    scene_->Draw(view, overlay_->Cover(), targetKept);
    // Runs after the scene's Draw, since CoverDrawn reports on that draw; only a true Finish is
    // passed on to the scene renderer.
    if (overlay_->Finish(scene_->CoverDrawn())) {
        scene_->TargetDrawnOver();
    }
}

} // namespace stardrift
