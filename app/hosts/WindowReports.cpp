// WindowReports: see WindowReports.h.
#include "app/hosts/WindowReports.h"

namespace stardrift {

// Turns the host's changes of activity and preview into reports, with Report keeping preview_ and
// the activity callback in step with them.
WindowReports::WindowReports(Log& log, std::function<void(bool)> setActivity, bool standalonePreview)
    : log_(log), setActivity_(std::move(setActivity)), standalone_(standalonePreview) {}

void WindowReports::Start() {
    Report(HostFlag::Activity, !standalone_);
    if (standalone_) {
        Report(HostFlag::Preview, true);
    }
}

void WindowReports::TakePreviewRequest() {
    if (PreviewPending()) {
        HostLine(log_, "window: showing the wallpaper preview; Escape goes back to the settings");
        // Called directly, so activity goes off without an activity report; LeavePreview's
        // Activity report turns it on again.
        setActivity_(false);
        Report(HostFlag::Preview, true);
    }
    // Cleared even when nothing was pending, so an old request cannot open the preview later.
    previewAsked_ = false;
}

bool WindowReports::LeavePreview() {
    // A standalone preview has no settings behind it, so nothing is reported.
    if (!preview_ || standalone_) {
        return false;
    }
    Report(HostFlag::Preview, false);
    Report(HostFlag::Activity, true);
    return true;
}

void WindowReports::Report(HostFlag flag, bool on) {
    switch (flag) {
    case HostFlag::Activity:
        setActivity_(on);
        ReportActivity(on);
        return;
    case HostFlag::Preview:
        preview_ = on;
        ReportPreview(on);
        return;
    case HostFlag::Dark:
        ReportDarkMode(on);
        return;
    }
}

} // namespace stardrift
