// WindowSurface: an SDL window with the one GL draw path on it (GlFramePass), as every windowed
// host uses it: the frame loop's sink, and the renderer a script's shots are written from. Owns
// the window and the pass, destroying the pass first (its GL objects live in the window's
// context). Knows no app: a host hands it whatever RenderView its UI tree builds.
#pragma once

#include "app/hosts/FrameLoop.h"
#include "app/hosts/FrameRenderer.h"
#include "app/hosts/GlFramePass.h"
#include "backends/headless/Image.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <memory>
#include <string>
#include <string_view>

namespace stardrift {

class WindowSurface final : public FrameSink, public FrameRenderer {
public:
    // Opens the window and builds the pass on it, logging "HOST: rendering with WHAT" once the
    // window is up. The failure is the whole line to log: "HOST: WHY" when no window can be made,
    // "HOST: cannot render (WHY)" when it cannot be drawn on.
    static Result<std::unique_ptr<WindowSurface>> Open(const SdlWindowOptions& options, std::string_view host,
                                                       Log& log);

    SdlWindow& Window() { return *window_; }

    ScreenSize SurfaceSize() const override { return window_->DrawableSize(); }
    // Draws into the window's back buffer; with keepFrames, reads it back before the swap (the
    // back buffer is undefined afterwards), so WritePng has it.
    void Draw(const RenderView& view) override;
    void Present() override { window_->Swap(); }
    Status WritePng(const std::string& path) override;

    bool keepFrames = false; // a script may shoot any frame

private:
    WindowSurface(std::unique_ptr<SdlWindow> window, std::unique_ptr<GlFramePass> pass)
        : window_(std::move(window)), pass_(std::move(pass)) {}
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlFramePass> pass_; // after the window: destroyed first
    Image frame_;
};

} // namespace stardrift
