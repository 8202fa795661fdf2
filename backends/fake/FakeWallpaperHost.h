// FakeWallpaperHost: a wallpaper host driven by the test. Reports are sent with the public
// Report* calls; preview requests are counted.
#pragma once

#include "platform/WallpaperHost.h"

namespace stardrift {

class FakeWallpaperHost final : public WallpaperHost {
public:
    using WallpaperHost::ReportActivity;
    using WallpaperHost::ReportDarkMode;
    using WallpaperHost::ReportPreview;
    using WallpaperHost::ReportScreenStatus;

    void OpenPreview() override { ++openPreviewCalls; }

    int openPreviewCalls = 0;
};

} // namespace stardrift
