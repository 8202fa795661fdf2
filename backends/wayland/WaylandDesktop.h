// WaylandDesktop: the wallpaper's whole Wayland side behind DesktopBackend, so app/ sees no
// Wayland or EGL header. It connects, follows the globals as they come and go, puts one
// layer-shell surface on each output (BACKGROUND, or BOTTOM on KDE: LayerChoice.h) and gives it
// up with its output, draws them all with one EGL context, and keeps each surface's "covered"
// from what the compositor says: an output switched off, a fullscreen window on it, or frame
// callbacks that stopped coming for longer than kStaleFrameSeconds (the compositor does not
// show it). A compositor without layer-shell (GNOME's) cannot have a wallpaper: Open fails.
// It knows no app and no frame loop. Nothing to leave behind at the end: the compositor owns
// the background once our surfaces go.
// Invariant: one thread; GL calls only between BindForDrawing and Present of the same surface.
#pragma once

#include "platform/DesktopBackend.h"
#include "platform/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace stardrift {

struct WaylandOptions {
    std::string display; // empty: $WAYLAND_DISPLAY
};

class WaylandDesktop final : public DesktopBackend {
public:
    // A surface presented this long ago without a frame callback since is taken as unseen. Long
    // enough that a compositor busy with its first frames or a loaded machine is not taken for
    // one that hides the output.
    static constexpr double kStaleFrameSeconds = 1.0;

    // Everything up to the first frame: the connection, EGL, every output's surface configured.
    // The failure is one line saying what is missing and, without layer-shell, what to do.
    static Result<std::unique_ptr<WaylandDesktop>> Open(const WaylandOptions& options, Log& log);
    ~WaylandDesktop() override;
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    int Fd() const override;
    bool TakeEvents() override;
    bool FlushAndPending() override;
    bool Lost() const override { return lost_; }
    std::span<const DesktopSurface> Surfaces() const override { return surfaces_; }
    std::optional<double> RecheckAt() const override;
    bool BindForDrawing(std::size_t i) override;
    void Present(std::size_t i) override;
    bool BackBufferKept(std::size_t i) const override;
    void ReadBack(std::size_t i, Image& into) const override;
    const std::string& Description() const override { return description_; }

    struct Impl;

private:
    explicit WaylandDesktop(std::unique_ptr<Impl> impl);
    bool Refresh();
    bool FollowWaits();

    std::unique_ptr<Impl> impl_;
    std::vector<DesktopSurface> surfaces_;
    std::vector<std::size_t> outputOf_; // surfaces_[i] lies on impl_->outputs[outputOf_[i]]
    std::string description_;
    bool lost_ = false;
};

} // namespace stardrift
