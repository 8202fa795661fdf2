// WindowInput: what a desktop user's input in the settings window does to the app. Pointers go
// to the overlay and the scene (the app's pointer router), the arrow keys move the camera to the next path,
// Escape closes what is open in front, and the mouse's movement drives the virtual gyroscope:
// its velocity over the last frame is the rotation rate, so the parallax follows the mouse and
// springs back when it rests. The host owns the window; this owns no SDL or GL.
#pragma once

#include "app/App.h"
#include "backends/sdl/WindowEvent.h"
#include "engine/Context.h"

namespace stardrift {

// One pointer's down, move or up at (x, y) screen pixels from the top left, handed to the app's
// pointer router: the overlay's widgets first, the touch facility for a press on nothing.
void DeliverPointer(App& app, WindowEvent::Kind phase, int pointer, float x, float y);

// The wallpaper preview shown (true) or left: in it the overlay is hidden from the drawer and
// the router at once (PointerRouter::ShowOverlay), so a press reaches only the back button (when
// the host has a back action) or, anywhere else, the touch facility as a finger.
void ShowPreview(App& app, bool preview);

// Escape in the settings: closes an open drop-down list, else clicks the close button of what is
// open in front (a window, else the settings panel), so the same handlers run as on a tap. False
// when nothing is open.
bool CloseFrontmost(App& app);

// The mouse as a gyroscope: the rotation rate is the mouse's movement over the last frame, in
// window heights (about x) and widths (about y) per second, times kRadiansPerWindow.
class MouseGyro {
public:
    static constexpr float kRadiansPerWindow = 2.0f;

    // A move of the mouse by (dx, dy) pixels; ignored while off.
    void Moved(float dx, float dy);
    // The mouse left the window: the gyroscope rests until it comes back.
    void Left() { dx_ = dy_ = 0.0f; }
    // Before a frame at now (monotonic seconds): sets sensors' rate from what moved since the
    // last frame, then starts counting afresh. Zero when off or nothing moved.
    void BeforeFrame(double now, ScreenSize drawable, ManualSensors& sensors);
    bool on = true;

private:
    float dx_ = 0.0f;
    float dy_ = 0.0f;
    double last_ = -1.0; // the last frame's time; none yet
};

} // namespace stardrift
