// Gradients: colours four rows of swatches blending from `from` to `to`: per channel (alpha
// included), through L*a*b*, and through LCh along the shorter and the longer hue arc. Every
// frame recomputes every swatch, so changes to from and to show on the next frame.
// Invariant: the first row's length sets the blend steps; a shorter row is written only up to
// its own length, and unset entries are skipped.
#pragma once

#include "engine/Component.h"
#include "engine/UiWidgets.h"
#include "platform/Color.h"

#include <vector>

namespace stardrift {

class Gradients : public Component {
public:
    Color from;
    Color to;
    std::vector<UiImage*> firstRow;
    std::vector<UiImage*> secondRow;
    std::vector<UiImage*> thirdRow;
    std::vector<UiImage*> fourthRow;

    // The blend factor of swatch i in a row of n: i / (n - 1), and 0 for a row of one.
    static float BlendFactor(std::size_t i, std::size_t n);

protected:
    void OnFrame() override;
};

} // namespace stardrift
