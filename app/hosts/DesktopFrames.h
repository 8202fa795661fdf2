// DesktopFrames: the frame loop's sink over every surface of the desktop (X11 or Wayland): the
// frame is stepped once and drawn on each surface that can be seen, at that surface's own size,
// by its own GL pass (each keeps its cached targets at its size); a covered surface is not
// drawn, nor one whose compositor has not yet asked for its next frame. It also keeps each
// surface's last frame for the pause background and the root at the end.
// Invariant: after the first frame of each size, drawing allocates nothing.
#pragma once

#include "app/hosts/FrameLoop.h"
#include "app/hosts/GlFramePass.h"
#include "backends/headless/Image.h"
#include "platform/DesktopBackend.h"
#include "platform/Log.h"

#include <memory>
#include <vector>

namespace stardrift {

class App;

class DesktopFrames final : public FrameSink {
public:
    // app and desktop must outlive this; GL passes are made on the desktop's context as surfaces
    // appear, and all destroyed with this (before the desktop).
    DesktopFrames(App& app, DesktopBackend& desktop, Log& log);
    ~DesktopFrames() override;

    // Brings the passes in step with the desktop's surfaces; false when a pass cannot be made
    // (after the line saying why).
    bool Sync();

    // The first surface that can be seen, else the first: what the scene takes as its screen.
    ScreenSize SurfaceSize() const override;
    void Draw(const RenderView& view) override;
    void Present() override;

    // Draws the scene as it stands on surface i once more and reads it back, without showing it:
    // the picture for its pause background and for the root at the end. False before any frame.
    bool CaptureLast(std::size_t i);
    // Surface i's captured picture; empty before CaptureLast.
    const Image& Last(std::size_t i) const { return last_[i]; }

private:
    App& app_;
    DesktopBackend& desktop_;
    Log& log_;
    std::vector<std::unique_ptr<GlFramePass>> passes_;
    std::vector<bool> drawn_; // which surfaces this frame drew, for Present
    std::vector<Image> last_;
    bool anyFrame_ = false;
};

} // namespace stardrift
