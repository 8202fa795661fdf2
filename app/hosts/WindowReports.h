// WindowReports: the settings window's wallpaper-host reports and its preview. It starts as the
// settings activity (activity true) or, for `stardrift preview`, as the preview (activity false,
// preview true). The set-wallpaper button's OpenPreview is taken before the next frame, never
// inside the button's handler: the window becomes the preview (preview true). Back (Escape, or
// the preview's back button) leaves a preview entered that way with preview false, then activity
// true, so the open-settings button shows again. A script's host reports go through Report as they are
// written. Every report also sets what the device utility's isActivity answers, through setActivity.
#pragma once

#include "app/script/Script.h"
#include "platform/Log.h"
#include "platform/WallpaperHost.h"

#include <functional>

namespace stardrift {

class WindowReports final : public WallpaperHost {
public:
    // setActivity is told each change of what isActivity should answer; log must outlive this.
    WindowReports(Log& log, std::function<void(bool)> setActivity, bool standalonePreview);

    // The reports a window makes when it opens; once, after the app has subscribed.
    void Start();
    // Asked from inside the set-wallpaper button's handler: remembered for TakePreviewRequest.
    void OpenPreview() override { previewAsked_ = true; }
    // True between the set-wallpaper button's OpenPreview and TakePreviewRequest, when that
    // will enter the preview (it is not shown already).
    bool PreviewPending() const { return previewAsked_ && !preview_; }
    // Before a frame: enters the preview if it was asked for.
    void TakePreviewRequest();
    // Escape: true when handled here (a preview left), false when not in a preview entered from
    // the settings: the caller then closes what is open, or the window for `stardrift preview`.
    bool LeavePreview();

    void Report(HostFlag flag, bool on);
    void Report(ScreenStatus status) { ReportScreenStatus(status); }
    bool InPreview() const { return preview_; }
    bool StandalonePreview() const { return standalone_; }

private:
    Log& log_;
    std::function<void(bool)> setActivity_;
    bool standalone_;
    bool preview_ = false;
    bool previewAsked_ = false;
};

} // namespace stardrift
