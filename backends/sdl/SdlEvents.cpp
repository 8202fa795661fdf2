// SdlEventTranslator: see SdlEvents.h.
#include "backends/sdl/SdlEvents.h"

#include "backends/sdl/SdlWakeup.h"

namespace stardrift {

namespace {

WindowEvent Of(WindowEvent::Kind kind) {
    WindowEvent e;
    e.kind = kind;
    return e;
}

WindowEvent KeyEvent(WindowKey key) {
    WindowEvent e = Of(WindowEvent::Kind::Key);
    e.key = key;
    return e;
}

// Drawable pixels per window coordinate: a drawable 1600 wide in a window 800 wide gives 2, so a
// mouse x of 100 becomes 200. A window size of zero gives 1 instead of a division by zero.
float Ratio(int pixels, int points) {
    return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

} // namespace

// Sends each SDL event to the helper for its group. Both sizes come in with every call, so a
// resize or a new display scale counts from the next event on; what carries over between calls is
// the mouse button's state and the finger slots.
std::optional<WindowEvent> SdlEventTranslator::Translate(const SDL_Event& event, ScreenSize window,
                                                         ScreenSize drawable) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        return Mouse(event, Ratio(drawable.width, window.width), Ratio(drawable.height, window.height));
    case SDL_MOUSEWHEEL:
        return Wheel(event.wheel, Ratio(drawable.width, window.width), Ratio(drawable.height, window.height));
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return Finger(event, drawable);
    case SDL_KEYDOWN:
        return Key(event.key);
    case SDL_WINDOWEVENT:
        return Window(event.window);
    case SDL_QUIT:
        return Of(WindowEvent::Kind::Close);
    default:
        break;
    }
    // Compared outside the switch because SDL hands this type out at run time, so it cannot be a
    // case label.
    if (event.type == SdlReadableEventType()) {
        return Of(WindowEvent::Kind::Readable);
    }
    return std::nullopt;
}

// Turns the mouse's motion and left button into pointer events. mouseDown_ is changed by button
// events alone, and each move reports it as pressed, which is how a drag differs from a hover.
std::optional<WindowEvent> SdlEventTranslator::Mouse(const SDL_Event& event, float sx, float sy) {
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return std::nullopt; // the touch screen's copy: its finger events come as well
        }
        WindowEvent e = Of(WindowEvent::Kind::PointerMove);
        e.x = static_cast<float>(event.motion.x) * sx;
        e.y = static_cast<float>(event.motion.y) * sy;
        e.dx = static_cast<float>(event.motion.xrel) * sx;
        e.dy = static_cast<float>(event.motion.yrel) * sy;
        e.mouse = true;
        e.pressed = mouseDown_;
        return e;
    }
    const SDL_MouseButtonEvent& b = event.button;
    // Buttons other than the left are dropped before mouseDown_ is touched, so a right click
    // during a left drag does not end the drag.
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) {
        return std::nullopt;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // Keeps downs and ups strictly alternating: with mouseDown_ false an up changes nothing and is
    // dropped, and with it true a second down is. A PointerUp from the mouse therefore follows its
    // own PointerDown.
    if (down == mouseDown_) {
        return std::nullopt; // a second down, or an up for a press that began outside
    }
    mouseDown_ = down;
    WindowEvent e = Of(down ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp);
    e.x = static_cast<float>(b.x) * sx;
    e.y = static_cast<float>(b.y) * sy;
    e.mouse = true;
    return e;
}

// The position is scaled to drawable pixels, but dy stays in wheel steps. A purely sideways turn
// has preciseY 0 and gives no event. One step away from the user gives dy -1 on a normal wheel.
std::optional<WindowEvent> SdlEventTranslator::Wheel(const SDL_MouseWheelEvent& wheel, float sx, float sy) {
    if (wheel.which == SDL_TOUCH_MOUSEID || wheel.preciseY == 0.0f) {
        return std::nullopt;
    }
    WindowEvent e = Of(WindowEvent::Kind::Wheel);
    e.x = static_cast<float>(wheel.mouseX) * sx;
    e.y = static_cast<float>(wheel.mouseY) * sy;
    // SDL counts away from the user; a flipped ("natural") wheel reports the other way round.
    e.dy = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? wheel.preciseY : -wheel.preciseY;
    e.mouse = true;
    return e;
}

std::optional<WindowEvent> SdlEventTranslator::Finger(const SDL_Event& event, ScreenSize drawable) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) {
        return std::nullopt; // the mouse's copy: its own events come as well
    }
    // Only a down may claim a slot. A finger that found none when it landed stays ignored for its
    // moves and its up, even if a slot frees meanwhile, so no move arrives without a down before
    // it.
    const int slot = FingerSlot(f.fingerId, event.type == SDL_FINGERDOWN);
    if (slot < 0) {
        return std::nullopt;
    }
    WindowEvent e = Of(event.type == SDL_FINGERDOWN ? WindowEvent::Kind::PointerDown
                       : event.type == SDL_FINGERUP ? WindowEvent::Kind::PointerUp
                                                    : WindowEvent::Kind::PointerMove);
    // Slot 0 becomes pointer 1, up to slot 8 as pointer 9.
    e.pointer = slot + 1;
    // SDL gives finger positions and movements as fractions of the window, so they are multiplied
    // by the drawable's size and need no window ratio: 0.5 on a drawable 1080 wide is 540.
    e.x = f.x * static_cast<float>(drawable.width);
    e.y = f.y * static_cast<float>(drawable.height);
    e.dx = f.dx * static_cast<float>(drawable.width);
    e.dy = f.dy * static_cast<float>(drawable.height);
    e.pressed = true;
    // Freed only after the event has taken its pointer id; the next finger down may then get the
    // same id.
    if (event.type == SDL_FINGERUP) {
        fingers_[static_cast<std::size_t>(slot)].reset();
    }
    return e;
}

// Looks for the id in all slots before taking an empty one, so a finger already held keeps its
// slot, even if an earlier slot has been freed. Returns -1 when the id is unknown and allocate is
// false, or when all slots are taken.
int SdlEventTranslator::FingerSlot(SDL_FingerID id, bool allocate) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == id) {
            return static_cast<int>(i);
        }
    }
    if (!allocate) {
        return -1;
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingers_[i]) {
            fingers_[i] = id;
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<WindowEvent> SdlEventTranslator::Key(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) {
        return std::nullopt; // a held key acts once
    }
    switch (key.keysym.sym) {
    case SDLK_LEFT:
        return KeyEvent(WindowKey::Left);
    case SDLK_RIGHT:
        return KeyEvent(WindowKey::Right);
    case SDLK_ESCAPE:
        return KeyEvent(WindowKey::Back);
    case SDLK_F11:
        return KeyEvent(WindowKey::Fullscreen);
    case SDLK_s:
        // Each mask covers the left and the right key, so either Ctrl with either Shift will do. S
        // without both gives no event.
        if ((key.keysym.mod & KMOD_CTRL) != 0 && (key.keysym.mod & KMOD_SHIFT) != 0) {
            return KeyEvent(WindowKey::Shake);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<WindowEvent> SdlEventTranslator::Window(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        return Of(WindowEvent::Kind::Minimised);
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return Of(WindowEvent::Kind::Restored);
    // SDL sends SIZE_CHANGED for every change of size, whether made by the user or by the program;
    // RESIZED only accompanies some of them, so handling it too would report those twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return Of(WindowEvent::Kind::Resized);
    case SDL_WINDOWEVENT_LEAVE:
        return Of(WindowEvent::Kind::PointerLeft);
    case SDL_WINDOWEVENT_CLOSE:
        return Of(WindowEvent::Kind::Close);
    default:
        return std::nullopt;
    }
}

} // namespace stardrift
