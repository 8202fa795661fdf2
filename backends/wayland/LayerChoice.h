// LayerChoice: which layer-shell layer the wallpaper's surfaces go on. BACKGROUND is the
// wallpaper's own layer; KDE Plasma draws its desktop (icons and its own wallpaper) there, so
// ours would lie under it: on KDE (XDG_CURRENT_DESKTOP names it) we take BOTTOM, just above
// the desktop and still under every window. STARDRIFT_WAYLAND_LAYER=background|bottom says which
// outright, for a compositor that does the same under another name. Pure.
#pragma once

#include "platform/Result.h"

namespace stardrift {

enum class WallpaperLayer { Background, Bottom };

// overrideValue: $STARDRIFT_WAYLAND_LAYER (null or empty: not set); currentDesktop:
// $XDG_CURRENT_DESKTOP (colon-separated names; null: unknown). The failure names the value
// found and the two expected.
Result<WallpaperLayer> ChooseLayer(const char* overrideValue, const char* currentDesktop);

const char* LayerName(WallpaperLayer layer);

} // namespace stardrift
