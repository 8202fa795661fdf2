// UiScreenBand: an element placed on the screen in pixels rather than on the canvas: a band from
// a fixed left and top, as wide as the rest of the screen, as high as a share of the screen's
// height in whole pixels. For what an immediate-mode drawer places that way (the frame-time
// label), so its element lies where its text is drawn. UiLayout's ScreenRectOf gives an element
// carrying one the band's rectangle, whatever its UiElement says. Portable plain data.
#pragma once

#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/UiLayout.h"

#include <cstdint>

namespace stardrift {

struct ScreenBand {
    float left = 0.0f; // pixels from the screen's left edge
    float top = 0.0f;  // pixels from the screen's top edge
    int heightPercent = 0;

    // The band on a screen of that size: the height truncated to whole pixels.
    ScreenRect At(ScreenSize screen) const {
        const auto height = (static_cast<std::int64_t>(screen.height) * heightPercent) / 100;
        return {left, top, static_cast<float>(screen.width) - left, static_cast<float>(height)};
    }
};

class UiScreenBand : public Component {
public:
    explicit UiScreenBand(ScreenBand band) : band_(band) {}
    const ScreenBand& Band() const { return band_; }

private:
    ScreenBand band_;
};

} // namespace stardrift
