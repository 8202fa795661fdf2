// The UI widgets: see UiWidgets.h.
#include "engine/UiWidgets.h"

#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

void UiDropdown::Set(std::int32_t index, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. An empty list has no last index to clamp
    // to.
    if (!options.empty()) {
        index = std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(options.size() - 1));
    }
    if (index == value_) {
        return;
    }
    // Stored before notifying, so a subscriber reads the new value, and one that sets the same
    // index again returns early instead of recursing.
    value_ = index;
    if (notify) {
        onValueChanged_.Invoke(value_);
    }
}

void UiSlider::SetRange(float min, float max, bool wholeNumbers) {
    if (std::isnan(min) || std::isnan(max)) {
        return;
    }
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    wholeNumbers_ = wholeNumbers;
    // Runs after the new limits and mode are stored, because Adjust reads them.
    value_ = Adjust(value_);
}

float UiSlider::Adjust(float value) const {
    value = std::clamp(value, min_, max_);
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return wholeNumbers_ ? std::nearbyint(value) : value;
}

void UiSlider::Set(float value, bool notify) {
    // NaN would pass through the clamp and never compare equal to the stored value.
    if (std::isnan(value)) {
        return;
    }
    value = Adjust(value);
    if (value == value_) {
        return;
    }
    value_ = value;
    if (notify) {
        onValueChanged_.Invoke(value_);
    }
}

void UiToggle::Set(bool on, bool notify) {
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    if (notify) {
        onValueChanged_.Invoke(isOn_);
    }
}

void UiImage::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        return;
    }
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount != fillAmount_) {
        fillAmount_ = amount;
        SetVerticesDirty();
    }
}

SceneObject* UiImage::FirstChild() const {
    const SceneObject& o = Object();
    return o.ChildCount() > 0 ? &o.Child(0) : nullptr;
}

void UiImage::OnPopulateMesh(UiMesh& mesh) {
    // The indices 0 to 3 below count from an empty mesh.
    mesh.Clear();
    const UiRect r = PixelAdjustedRect();
    const Color32 c = ToColor32(GetColor());
    // The fill cuts the quad and its u coordinate alike: x -100, width 200 and fill 0.25 end at
    // -50 with u 0.25.
    const float right = r.x + r.width * fillAmount_;
    const float top = r.y + r.height;
    mesh.AddVert({r.x, r.y, 0.0f}, c, {0.0f, 0.0f, 0.0f, 0.0f});
    mesh.AddVert({r.x, top, 0.0f}, c, {0.0f, 1.0f, 0.0f, 0.0f});
    mesh.AddVert({right, top, 0.0f}, c, {fillAmount_, 1.0f, 0.0f, 0.0f});
    mesh.AddVert({right, r.y, 0.0f}, c, {fillAmount_, 0.0f, 0.0f, 0.0f});
    // Corners run clockwise from the lower left with y up; both triangles share the diagonal from
    // 0 to 2.
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(2, 3, 0);
}

} // namespace stardrift
