// X11RootBackground: the wallpaper's last frames left on the root window when it ends, so the
// desktop keeps the picture instead of turning black, set the way wallpaper setters do: one
// root-sized pixmap made on a second connection the server keeps after it closes
// (RetainPermanent), named in _XROOTPMAP_ID and ESETROOT_PMAP_ID for compositors and terminals,
// and the previous setter's retained pixmap freed (XKillClient). Done once at exit, never per
// frame.
#pragma once

#include "backends/headless/Image.h"
#include "backends/x11/MonitorLayout.h"
#include "platform/Result.h"

#include <span>
#include <string>

namespace stardrift {

struct PlacedFrame {
    ScreenRect rect;              // where on the root
    const Image* frame = nullptr; // at rect's size; null: that part stays black
};

// Result<void> rather than Status: Xlib defines Status as a macro.
// Sets the root's background on display (empty: $DISPLAY) to frames at their places, black
// elsewhere. The failure says what could not be done.
Result<void> SetRootBackground(const std::string& display, std::span<const PlacedFrame> frames);

} // namespace stardrift
