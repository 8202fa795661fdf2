// UiLayout: see UiLayout.h.
#include "engine/UiLayout.h"

#include "engine/SceneObject.h"
#include "engine/UiScreenBand.h"

#include <algorithm>

namespace stardrift {

namespace {

// The topmost object carrying a UiElement at or above o, or null.
const SceneObject* CanvasOf(const SceneObject& o) {
    const SceneObject* canvas = nullptr;
    for (const SceneObject* p = &o; p; p = p->Parent()) {
        if (p->GetComponent<UiElement>()) {
            canvas = p;
        }
    }
    return canvas;
}

// Where o's local origin (its pivot) sits in the canvas's local space.
UiVec2 PivotInCanvas(const SceneObject& o, const SceneObject* canvas) {
    UiVec2 at{};
    for (const SceneObject* p = &o; p && p != canvas; p = p->Parent()) {
        if (const UiElement* e = p->GetComponent<UiElement>()) {
            at.x += e->Position().x;
            at.y += e->Position().y;
        }
    }
    return at;
}

} // namespace

UiRect CanvasRect(const SceneObject& element) {
    const UiVec2 at = PivotInCanvas(element, CanvasOf(element));
    const UiElement* e = element.GetComponent<UiElement>();
    const UiRect local = e ? e->Rect() : UiRect{};
    return {at.x + local.x, at.y + local.y, local.width, local.height};
}

float CanvasScale(const SceneObject& element, ScreenSize screen) {
    const SceneObject* canvas = CanvasOf(element);
    if (!canvas) {
        return 1.0f;
    }
    const UiVec2 size = canvas->GetComponent<UiElement>()->Size();
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return 1.0f;
    }
    return std::min(static_cast<float>(screen.width) / size.x, static_cast<float>(screen.height) / size.y);
}

ScreenRect ScreenRectOf(const SceneObject& element, ScreenSize screen) {
    if (const UiScreenBand* band = element.GetComponent<UiScreenBand>()) {
        return band->Band().At(screen);
    }
    const SceneObject* canvas = CanvasOf(element);
    const float scale = CanvasScale(element, screen);
    // The canvas's own rectangle, centred on the screen, places its pivot.
    const UiRect canvasRect = canvas ? canvas->GetComponent<UiElement>()->Rect() : UiRect{};
    const float pivotX =
        0.5f * static_cast<float>(screen.width) - scale * (canvasRect.x + 0.5f * canvasRect.width);
    const float pivotY =
        0.5f * static_cast<float>(screen.height) - scale * (canvasRect.y + 0.5f * canvasRect.height);
    const UiRect r = CanvasRect(element);
    const float top = r.y + r.height; // y up in the canvas, down on the screen
    return {pivotX + scale * r.x, static_cast<float>(screen.height) - (pivotY + scale * top), scale * r.width,
            scale * r.height};
}

} // namespace stardrift
