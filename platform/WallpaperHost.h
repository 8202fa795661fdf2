// WallpaperHost: the live-wallpaper host's one manager object, as the settings interface sees
// it: four multicast state reports and the request to open the system's wallpaper preview.
// A backend (settings window, wallpaper, headless, phone) derives from it and reports through
// the protected Report* calls; components only append handlers and ask for the preview.
// Invariant: reports are delivered on the main thread, to handlers in the order appended.
#pragma once

#include "platform/Notification.h"

#include <cstdint>
#include <utility>

namespace stardrift {

// As the host reports it; a report may carry a value outside the four names.
enum class ScreenStatus : std::int32_t {
    LockedAndOff = 0, // phone locked, screen off
    LockedAndAOD = 1, // phone locked, always-on display showing
    LockedAndOn = 2,  // phone locked, lock screen showing
    Unlocked = 3,
};

class WallpaperHost {
public:
    using StatusHandler = Notification<ScreenStatus>::Function;
    using FlagHandler = Notification<bool>::Function;

    WallpaperHost() = default;
    WallpaperHost(const WallpaperHost&) = delete;
    WallpaperHost& operator=(const WallpaperHost&) = delete;
    virtual ~WallpaperHost() = default;

    // Each appends a handler after those of other components; it stays while the connection
    // lives.
    [[nodiscard]] Connection AddScreenStatusHandler(StatusHandler h) {
        return screenStatus_.Connect(std::move(h));
    }
    // true: the scene now runs inside the settings activity.
    [[nodiscard]] Connection AddActivityHandler(FlagHandler h) { return activity_.Connect(std::move(h)); }
    // true: the wallpaper service now runs in the system's wallpaper preview.
    [[nodiscard]] Connection AddPreviewHandler(FlagHandler h) { return preview_.Connect(std::move(h)); }
    // true: the system's dark mode is on.
    [[nodiscard]] Connection AddDarkModeHandler(FlagHandler h) { return darkMode_.Connect(std::move(h)); }

    // Asks the system to open its live-wallpaper preview of this wallpaper. No result.
    virtual void OpenPreview() = 0;

    std::size_t ScreenStatusHandlerCount() const { return screenStatus_.Count(); }
    std::size_t ActivityHandlerCount() const { return activity_.Count(); }
    std::size_t PreviewHandlerCount() const { return preview_.Count(); }
    std::size_t DarkModeHandlerCount() const { return darkMode_.Count(); }

protected:
    void ReportScreenStatus(ScreenStatus s) const { screenStatus_.Emit(s); }
    void ReportActivity(bool inActivity) const { activity_.Emit(inActivity); }
    void ReportPreview(bool inPreview) const { preview_.Emit(inPreview); }
    void ReportDarkMode(bool dark) const { darkMode_.Emit(dark); }

private:
    Notification<ScreenStatus> screenStatus_;
    Notification<bool> activity_;
    Notification<bool> preview_;
    Notification<bool> darkMode_;
};

} // namespace stardrift
