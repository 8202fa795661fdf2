// HostVisibility: the frame loop's visibility from a wallpaper host's own screen reports, so every
// host (headless from its script, the desktop from its session and lock state, the phone from
// its service) decides "can the wallpaper be seen" by the same rule.
// Invariant: before any report the wallpaper counts as seen, so a host that never reports draws.
#pragma once

#include "app/hosts/FrameLoop.h"
#include "platform/WallpaperHost.h"

namespace stardrift {

class HostVisibility final : public Visibility {
public:
    // Appends its handler after those already on host; host must outlive this.
    explicit HostVisibility(WallpaperHost& host);
    HostVisibility(const HostVisibility&) = delete; // the handler holds this
    HostVisibility& operator=(const HostVisibility&) = delete;

    bool CanBeSeen() const override { return seen_; }

    // The rule: the screen off and the always-on display show no wallpaper; the lock screen
    // (LockedAndOn) shows it as the unlocked screen does. A value outside the four names counts as
    // seen, so an unknown report cannot freeze the wallpaper.
    static bool Shows(ScreenStatus status);

private:
    bool seen_ = true;
    Connection onScreenStatus_;
};

} // namespace stardrift
