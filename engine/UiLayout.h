// UiLayout: where a UI element lands on the screen. The one place that composes the UI model's
// geometry, so whatever draws the overlay, hit-tests it or lists it agrees on every rectangle.
// Composition: an element's pivot sits at its Position() in its parent element's local space,
// whose origin is the parent's pivot; objects without a UiElement pass their children through
// unchanged. The topmost element is the canvas, fitted whole into the screen at one uniform
// scale and centred there. Scene transforms play no part in UI layout.
#pragma once

#include "engine/Context.h"
#include "engine/UiElement.h"

namespace stardrift {

class SceneObject;

// A rectangle on the screen in pixels: origin at the top left, y growing downwards.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The element's rectangle in the canvas's local space (origin at the canvas's pivot, y up);
// an object without a UiElement has an empty rectangle at its parent element's pivot.
UiRect CanvasRect(const SceneObject& element);

// How many screen pixels one canvas unit covers: the largest scale at which the canvas (the
// topmost element above element, or element itself) fits the screen; 1 without any element.
float CanvasScale(const SceneObject& element, ScreenSize screen);

// The element's rectangle on a screen of that size, shown or not; for an element carrying a
// UiScreenBand, the band's.
ScreenRect ScreenRectOf(const SceneObject& element, ScreenSize screen);

} // namespace stardrift
