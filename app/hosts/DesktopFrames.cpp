// DesktopFrames: see DesktopFrames.h.
#include "app/hosts/DesktopFrames.h"

#include "app/App.h"

namespace stardrift {

DesktopFrames::DesktopFrames(App& app, DesktopBackend& desktop, Log& log)
    : app_(app), desktop_(desktop), log_(log) {}

DesktopFrames::~DesktopFrames() {
    if (!passes_.empty()) {
        desktop_.BindForDrawing(0); // the passes' GL objects go with the context current
    }
    passes_.clear();
}

bool DesktopFrames::Sync() {
    const std::size_t n = desktop_.Surfaces().size();
    // Surplus passes go only while there is a surface 0 to make current, as their GL objects need
    // a context to be deleted in. With no surfaces at all, the passes are kept.
    if (n > 0 && passes_.size() > n) {
        desktop_.BindForDrawing(0);
        passes_.resize(n);
    }
    while (passes_.size() < n) {
        // Each new pass is made with its own surface current: with one pass and three surfaces,
        // this binds 1, then 2.
        desktop_.BindForDrawing(passes_.size());
        auto pass = GlFramePass::Create(log_);
        if (!pass) {
            HostLine(log_, "wallpaper: cannot render (" + pass.Error() + ")");
            return false;
        }
        passes_.push_back(std::move(*pass));
    }
    drawn_.resize(n, false);
    last_.resize(n);
    return true;
}

ScreenSize DesktopFrames::SurfaceSize() const {
    const auto surfaces = desktop_.Surfaces();
    for (const DesktopSurface& s : surfaces) {
        if (!s.covered) {
            return {s.width, s.height};
        }
    }
    return surfaces.empty() ? ScreenSize{1, 1} : ScreenSize{surfaces[0].width, surfaces[0].height};
}

void DesktopFrames::Draw(const RenderView& view) {
    const auto surfaces = desktop_.Surfaces();
    // Both bounds are needed: the desktop may list a new surface before Sync has made its pass.
    for (std::size_t i = 0; i < surfaces.size() && i < passes_.size(); ++i) {
        const DesktopSurface& s = surfaces[i];
        // Cleared before the checks, so a surface skipped this time is not presented on the
        // strength of an earlier frame.
        drawn_[i] = false;
        if (s.covered || s.waiting || !desktop_.BindForDrawing(i)) {
            continue;
        }
        // The view was built at the first visible surface's size; another size needs its own.
        const bool same = view.width == s.width && view.height == s.height;
        // With a 1920x1080 view, a 1080x1920 surface gets a view built for it, while the scene
        // itself is not stepped again.
        passes_[i]->Draw(same ? view : app_.BuildRenderView(s.width, s.height), desktop_.BackBufferKept(i));
        drawn_[i] = true;
        anyFrame_ = true;
    }
}

void DesktopFrames::Present() {
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        if (drawn_[i]) {
            desktop_.Present(i);
        }
    }
}

bool DesktopFrames::CaptureLast(std::size_t i) {
    if (!anyFrame_ || i >= passes_.size() || !desktop_.BindForDrawing(i)) {
        return false;
    }
    const DesktopSurface& s = desktop_.Surfaces()[i];
    // The picture is drawn into the back buffer and read from there with no Present between, so
    // what is on display does not change.
    passes_[i]->Draw(app_.BuildRenderView(s.width, s.height), desktop_.BackBufferKept(i));
    desktop_.ReadBack(i, last_[i]);
    return true;
}

} // namespace stardrift
