// SdlEvents: SDL's events translated into the settings window's (WindowEvent.h): mouse and touch
// into pointer down, move and up with a pointer id, in drawable pixels from the top left; the
// mouse wheel's vertical turns; the
// keys the window knows; the window's own state changes. Everything else translates to nothing.
// Keeps the fingers' ids (SDL's are 64-bit and arbitrary) as small pointer ids while they are down.
#pragma once

#include "backends/sdl/WindowEvent.h"
#include "engine/Context.h"

#include <SDL.h>

#include <array>
#include <optional>

namespace stardrift {

class SdlEventTranslator {
public:
    static constexpr int kMaxFingers = 9; // pointer ids 1 to 9; more fingers are ignored

    // window: the window's size in SDL's coordinates (mouse positions), drawable: its size in
    // pixels; they differ on a scaled (high-DPI) display.
    std::optional<WindowEvent> Translate(const SDL_Event& event, ScreenSize window, ScreenSize drawable);

private:
    std::optional<WindowEvent> Mouse(const SDL_Event& event, float sx, float sy);
    static std::optional<WindowEvent> Wheel(const SDL_MouseWheelEvent& wheel, float sx, float sy);
    std::optional<WindowEvent> Finger(const SDL_Event& event, ScreenSize drawable);
    static std::optional<WindowEvent> Key(const SDL_KeyboardEvent& key);
    static std::optional<WindowEvent> Window(const SDL_WindowEvent& window);
    int FingerSlot(SDL_FingerID id, bool allocate);

    bool mouseDown_ = false;
    std::array<std::optional<SDL_FingerID>, kMaxFingers> fingers_{};
};

} // namespace stardrift
