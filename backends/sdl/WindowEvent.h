// WindowEvent: what the settings window's events mean to a host, translated from SDL's (see
// SdlEvents.h) so the host itself needs no SDL header. Pointer positions are in drawable pixels,
// origin at the top left, whatever the display's scale.
#pragma once

namespace stardrift {

enum class WindowKey {
    Left,       // arrow left: the camera to the path on the left
    Right,      // arrow right
    Shake,      // Ctrl+Shift+S: a shake
    Back,       // Escape: close what is open, or leave the preview
    Fullscreen, // F11
};

struct WindowEvent {
    enum class Kind {
        PointerDown,
        PointerMove, // also the mouse moving with no button held: pressed is then false
        PointerUp,
        PointerLeft, // the mouse left the window
        Wheel,       // the mouse wheel turned, with the mouse at (x, y): notches in dy
        Key,
        Minimised,
        Restored, // shown again after being minimised
        Resized,
        Close,
        Readable, // the descriptor an SdlWakeup watches has something to read
    };
    Kind kind = Kind::Close;
    int pointer = 0; // 0 the mouse, 1 and up a finger on a touch screen
    float x = 0.0f;  // pointer position, drawable pixels
    float y = 0.0f;
    float dx = 0.0f;      // PointerMove: the movement since the last one, drawable pixels
    float dy = 0.0f;      // Wheel: notches, positive rolled towards the user (later content comes up)
    bool mouse = false;   // the pointer is the mouse (it drives the virtual gyroscope)
    bool pressed = false; // PointerMove: a button or finger is down
    WindowKey key = WindowKey::Back;
};

} // namespace stardrift
