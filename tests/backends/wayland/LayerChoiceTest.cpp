// Which layer the wallpaper takes: BACKGROUND, BOTTOM where KDE is named among the current
// desktops (and only as a whole name), and the variable's word first; a wrong word is refused
// with the word and the two expected.
#include "backends/wayland/LayerChoice.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

TEST(LayerChoice, TakesBottomOnKdeAndTheVariableFirst) {
    struct Case {
        const char* overrideValue;
        const char* desktop;
        WallpaperLayer layer;
    };
    const Case cases[] = {
        {nullptr, nullptr, WallpaperLayer::Background},
        {nullptr, "sway", WallpaperLayer::Background},
        {"", "GNOME", WallpaperLayer::Background},
        {nullptr, "KDE", WallpaperLayer::Bottom},
        {nullptr, "ubuntu:KDE", WallpaperLayer::Bottom},
        {nullptr, "KDEish:XFCE", WallpaperLayer::Background},
        {"background", "KDE", WallpaperLayer::Background},
        {"bottom", "sway", WallpaperLayer::Bottom},
    };
    for (const Case& c : cases) {
        const auto layer = ChooseLayer(c.overrideValue, c.desktop);
        ASSERT_TRUE(layer) << (c.desktop ? c.desktop : "(none)");
        EXPECT_EQ(*layer, c.layer) << (c.overrideValue ? c.overrideValue : "(unset)") << " / "
                                   << (c.desktop ? c.desktop : "(none)");
    }
}

TEST(LayerChoice, RefusesAnUnknownLayerName) {
    const auto layer = ChooseLayer("top", "KDE");
    ASSERT_FALSE(layer);
    EXPECT_EQ(layer.Error(), "STARDRIFT_WAYLAND_LAYER is \"top\"; expected background or bottom");
}

} // namespace
} // namespace stardrift
