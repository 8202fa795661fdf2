// UiElement: see UiElement.h.
#include "engine/UiElement.h"

#include <cmath>

namespace stardrift {

void UiElement::SetSize(UiVec2 size) {
    // An equal size leaves the revision alone, so a graphic built for it need not rebuild.
    if (!(size_ == size)) {
        size_ = size;
        ++revision_;
    }
}

void UiElement::SetPivot(UiVec2 pivot) {
    if (!(pivot_ == pivot)) {
        pivot_ = pivot;
        ++revision_;
    }
}

void UiElement::SetPosition(UiVec2 position) {
    if (!(position_ == position)) {
        position_ = position;
        ++revision_;
    }
}

UiRect UiElement::Rect() const {
    // A 100 by 40 element with pivot (0.5, 0) spans x from -50 to 50 and y from 0 to 40.
    return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

UiRect UiElement::PixelAdjustedRect() const {
    const UiRect r = Rect();
    // Halves round up, not away from zero, so a centred odd size keeps its width.
    const auto snap = [](float v) { return std::floor(v + 0.5f); };
    // Width 5 centred at 0 has edges -2.5 and 2.5, which become -2 and 3. Edges snap separately,
    // so width 2.5 gives 3 from left 0 but 2 from left 0.5.
    const float left = snap(position_.x + r.x) - position_.x;
    const float bottom = snap(position_.y + r.y) - position_.y;
    const float right = snap(position_.x + r.x + r.width) - position_.x;
    const float top = snap(position_.y + r.y + r.height) - position_.y;
    return {left, bottom, right - left, top - bottom};
}

} // namespace stardrift
