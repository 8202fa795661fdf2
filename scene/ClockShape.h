// ClockShape: the random clock's dial. Shows the clock's progress as the fill amount of an
// image; the image's look and fill method are the scene's. A fraction of 0 or less shows a
// sliver (0.001) while the shared percent is 0 or less, so a freshly started clock is visible.
//
// | event              | dial's fill amount                                                |
// |--------------------|-------------------------------------------------------------------|
// | enabled, first frame | percent if > 0, else 0.001                                      |
// | OnTikTak(f)        | f (clamped to [0, 1]) if percent > 0 at the call, else 0.001      |
//
// After a stop percent keeps its last fraction, so the 0 raised then empties the dial.
#pragma once

#include "engine/Component.h"
#include "engine/SharedVariable.h"
#include "engine/UiWidgets.h"

namespace stardrift {

class ClockShape : public Component {
public:
    static constexpr float kSliver = 0.001f;

    UiImage* tiktak = nullptr;        // the dial; null: nothing shown
    FloatVariable* percent = nullptr; // the clock's clockPercent; null reads as 0

    // Handler for clockTikTak.
    void OnTikTak(float f);

protected:
    void OnEnable() override;
    void OnFirstFrame() override;

private:
    float Percent() const { return percent ? percent->Value() : 0.0f; }
    void Show(float fill);
};

} // namespace stardrift
