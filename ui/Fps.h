// Fps: the frame-time overlay. Smooths the frame time (weight 0.1 for the newest frame) and
// prints "16.7 ms (60 fps)" near the screen's top-left corner into the overlay layer; before
// its first frame it can set the target frame rate. Draws only while enabled.
// Invariant: nothing is allocated per frame once the text buffer has grown.
#pragma once

#include "engine/Component.h"
#include "engine/UiOverlay.h"
#include "engine/UiScreenBand.h"
#include "platform/Signal.h"

#include <cstdint>
#include <string>

namespace stardrift {

class Fps : public Component {
private:
    float deltaTime = 0.0f; // smoothed frame time, seconds

public:
    std::int32_t fps = 60;           // target frame rate applied before the first frame
    bool fpsbool = true;             // whether it is applied
    OverlayLayer* overlay = nullptr; // where it draws; set in the scene

    // Where the label is drawn: from 60 pixels down, the screen's width, as high as its font
    // (2 % of the screen's height). Its element carries the same band (UiScreenBand), so it is
    // listed and hit where the text is.
    static constexpr ScreenBand kLabelBand{0.0f, 60.0f, 2};

    // Places the label into layer. "-- ms (-- fps)" while no frame time has been measured.
    void Draw(OverlayLayer& layer);
    // The text Draw draws, for a smoothed frame time of seconds.
    static void FormatText(float seconds, std::string& out);

    float DeltaTime() const { return deltaTime; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Connection drawing_;
    std::string text_;
};

} // namespace stardrift
