// WindowSurface: see WindowSurface.h.
#include "app/hosts/WindowSurface.h"

#include "backends/headless/Png.h"

namespace stardrift {

Result<std::unique_ptr<WindowSurface>> WindowSurface::Open(const SdlWindowOptions& options,
                                                           std::string_view host, Log& log) {
    const std::string prefix = std::string(host) + ": ";
    auto window = SdlWindow::Create(options);
    if (!window) {
        return Failure(prefix + window.Error());
    }
    HostLine(log, prefix + "rendering with " + (*window)->Description());
    auto pass = GlFramePass::Create(log);
    // The pass comes second because its GL objects need the window's context. On failure the local
    // still owns the window, so returning closes it.
    if (!pass) {
        return Failure(prefix + "cannot render (" + pass.Error() + ")");
    }
    return std::unique_ptr<WindowSurface>(new WindowSurface(std::move(*window), std::move(*pass)));
}

void WindowSurface::Draw(const RenderView& view) {
    window_->BindForDrawing();
    pass_->Draw(view);
    // Without keepFrames frame_ is left alone, so WritePng would write the last frame read back,
    // however old.
    if (keepFrames) {
        window_->ReadPixels(frame_);
    }
}

Status WindowSurface::WritePng(const std::string& path) {
    // Qualified because the member WritePng hides the free function of the same name.
    return stardrift::WritePng(path, frame_);
}

} // namespace stardrift
