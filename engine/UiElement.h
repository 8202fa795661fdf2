// UiElement: the rectangle of a UI element (size, pivot, position in the parent), carried as a
// component on the scene object that is the element. Showing and hiding an element is the
// object's own active flag (SceneObject::SetActive); this file owns only the geometry.
// Units: one local unit is one pixel of the overlay; y grows upwards, as in the meshes.
// Invariant: every change of size, pivot or position grows Revision(), so graphics know when
// their mesh no longer matches.
#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace stardrift {

struct UiVec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend constexpr bool operator==(const UiVec2&, const UiVec2&) = default;
};

// A rectangle: lower-left corner (x, y), width and height.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend constexpr bool operator==(const UiRect&, const UiRect&) = default;
};

class UiElement : public Component {
public:
    UiElement() = default;
    explicit UiElement(UiVec2 size, UiVec2 pivot = {0.5f, 0.5f}, UiVec2 position = {})
        : size_(size), pivot_(pivot), position_(position) {}

    UiVec2 Size() const { return size_; }
    // Each axis from 0 (left, bottom) to 1 (right, top); the local origin sits at the pivot.
    UiVec2 Pivot() const { return pivot_; }
    // Where the pivot sits in the parent element's local space.
    UiVec2 Position() const { return position_; }

    void SetSize(UiVec2 size);
    void SetPivot(UiVec2 pivot);
    void SetPosition(UiVec2 position);

    // The rectangle in local space (origin at the pivot): (-pivot * size, size).
    UiRect Rect() const;
    // Rect() with its corners snapped to whole pixels of the parent's space (halves round up)
    // and expressed again relative to the pivot. Equal to Rect() for whole-pixel geometry.
    UiRect PixelAdjustedRect() const;

    std::uint64_t Revision() const { return revision_; }

private:
    UiVec2 size_{100.0f, 100.0f};
    UiVec2 pivot_{0.5f, 0.5f};
    UiVec2 position_{};
    std::uint64_t revision_ = 0;
};

} // namespace stardrift
