// LayerChoice: see LayerChoice.h.
#include "backends/wayland/LayerChoice.h"

#include <string>
#include <string_view>

namespace stardrift {

namespace {

// The layer is picked in a fixed order: a non-empty override decides alone, then the desktop list,
// then Background as the default. The list is walked one colon-separated name at a time and a name
// must equal KDE exactly, so "ubuntu:KDE" matches while "kde" does not.
bool NamesKde(std::string_view desktops) {
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        if (desktops.substr(0, colon) == "KDE") {
            return true;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        desktops.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace

Result<WallpaperLayer> ChooseLayer(const char* overrideValue, const char* currentDesktop) {
    if (overrideValue != nullptr && *overrideValue != '\0') {
        const std::string_view value(overrideValue);
        if (value == "background") {
            return WallpaperLayer::Background;
        }
        if (value == "bottom") {
            return WallpaperLayer::Bottom;
        }
        // A misspelt override fails instead of falling through to the desktop check. The match is
        // case-sensitive, so "Bottom" ends up here too.
        return Failure("STARDRIFT_WAYLAND_LAYER is \"" + std::string(value) +
                       "\"; expected background or bottom");
    }
    if (currentDesktop != nullptr && NamesKde(currentDesktop)) {
        return WallpaperLayer::Bottom;
    }
    return WallpaperLayer::Background;
}

const char* LayerName(WallpaperLayer layer) {
    return layer == WallpaperLayer::Bottom ? "bottom" : "background";
}

} // namespace stardrift
