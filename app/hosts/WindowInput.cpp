// WindowInput: see WindowInput.h.
#include "app/hosts/WindowInput.h"

#include "app/overlay/Overlay.h"
#include "engine/UiWidgets.h"

#include <array>

namespace stardrift {

// Hands pointer events to the app's router, switches between settings and preview, and turns mouse
// travel into a rotation rate. Moves add up in dx_ and dy_ until BeforeFrame spends them, so it
// runs once a frame, after that frame's events.
void DeliverPointer(App& app, WindowEvent::Kind phase, int pointer, float x, float y) {
    switch (phase) {
    case WindowEvent::Kind::PointerDown:
        app.Pointer().Down(pointer, x, y);
        return;
    case WindowEvent::Kind::PointerUp:
        app.Pointer().Up(pointer, x, y);
        return;
    default:
        app.Pointer().Move(pointer, x, y);
        return;
    }
}

void ShowPreview(App& app, bool preview) {
    app.Pointer().ShowOverlay(!preview);
    app.Pointer().ShowBackButton(preview);
}

bool CloseFrontmost(App& app) {
    if (app.Pointer().OpenList().Open()) {
        app.Pointer().CloseList(); // the list lies in front of everything
        return true;
    }
    // The windows lie over the panel, so theirs come first.
    static constexpr std::array kCloseButtons{"closeColorsButton", "closeAboutButton", "closeSettingsButton"};
    for (const char* name : kCloseButtons) {
        SceneObject* button = app.GetOverlay().Find(name);
        // A missing or hidden button is passed over, and the first one showing ends the search, so
        // one Escape closes one layer.
        if (button && button->ActiveInHierarchy()) {
            button->GetComponent<UiButton>()->Click();
            return true;
        }
    }
    return false;
}

void MouseGyro::Moved(float dx, float dy) {
    if (on) {
        dx_ += dx;
        dy_ += dy;
    }
}

void MouseGyro::BeforeFrame(double now, ScreenSize drawable, ManualSensors& sensors) {
    // The first frame has no earlier time to measure from, so dt is 0 and the rate stays zero.
    const double dt = last_ < 0.0 ? 0.0 : now - last_;
    last_ = now;
    Vec3 rate;
    if (on && dt > 0.0 && drawable.width > 0 && drawable.height > 0) {
        // With dx_ 96 in a window 1920 wide and dt 0.02, perSecond is 100 and rate.y is 0.05 * 100
        // = 5.
        const float perSecond = kRadiansPerWindow / static_cast<float>(dt);
        rate.x = dy_ / static_cast<float>(drawable.height) * perSecond;
        rate.y = dx_ / static_cast<float>(drawable.width) * perSecond;
    }
    sensors.SetRotationRate(rate);
    dx_ = dy_ = 0.0f;
}

} // namespace stardrift
