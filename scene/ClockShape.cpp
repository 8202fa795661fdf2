// ClockShape: see ClockShape.h.
#include "scene/ClockShape.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

// Turns the clock's progress into the dial's fill, reading a fraction that is not a number as 0,
// because std::clamp would let NaN through.
void ClockShape::Show(float fill) {
    if (tiktak) {
        tiktak->SetFillAmount(std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f));
    }
}

void ClockShape::OnEnable() {
    const float p = Percent();
    Show(p > 0.0f ? p : kSliver);
}

void ClockShape::OnFirstFrame() {
    OnEnable();
}

void ClockShape::OnTikTak(float f) {
    Show(Percent() > 0.0f ? f : kSliver);
}

} // namespace stardrift
