// SdlWindow: the settings window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0
// when that cannot be made), resizable and high-DPI aware, and its events as WindowEvents.
// Owns the window and the context, and keeps the context current on the thread that made it;
// SDL's video subsystem, started by the first window, stays up for the process (see ~SdlWindow). Draws
// nothing itself: a renderer draws into the default framebuffer between BindForDrawing and Swap. Destroy
// every GL object made on the context before this.
#pragma once

#include "backends/headless/Image.h"
#include "backends/sdl/WindowEvent.h"
#include "engine/Context.h"
#include "platform/Result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace stardrift {

class SdlEventTranslator;

struct SdlWindowOptions {
    // The window's size in the desktop's coordinates; none: fitted to the display, of shape
    // fitRatio (height over width; portrait 9:19.5 unless set) at 90 % of the display's usable
    // height, or 90 % of its width where that is the narrower bound. Centred on the display.
    std::optional<ScreenSize> size;
    double fitRatio = 19.5 / 9.0;
    bool vsync = false; // swaps wait for the display's refresh
    std::string title = "stardrift";
};

class SdlWindow {
public:
    // Opens the window with its context current; a one-line failure when there is no display or
    // neither kind of context can be made.
    static Result<std::unique_ptr<SdlWindow>> Create(const SdlWindowOptions& options);
    // The size Create would open the window at, in the desktop's coordinates: options.size, else
    // fitted to the display (which is then reached, SDL's video subsystem started as Create
    // starts it); Create's one-line failure when no display can be reached.
    static Result<ScreenSize> OpeningSize(const SdlWindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The window's size in pixels (larger than its size in the desktop's coordinates on a
    // scaled display).
    ScreenSize DrawableSize() const;
    // For instance "OpenGL 3.3 core (llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6)".
    const std::string& Description() const { return description_; }

    // The next queued event that means something to the window's host; none when the queue holds
    // no more. Events that mean nothing are taken and dropped.
    std::optional<WindowEvent> Poll();
    // Waits for an event until deadline (absolute seconds on SystemMonotonicClock) and returns it
    // translated; none at the deadline, or when what came means nothing.
    std::optional<WindowEvent> WaitUntil(double deadline);
    // Waits for an event however long it takes: no timer, no wake-up before one comes.
    std::optional<WindowEvent> Wait();

    // Binds the default framebuffer (the window) for drawing, at the drawable size.
    void BindForDrawing() const;
    // Reads what was drawn since the last Swap into image, row 0 the top; reuses its storage.
    void ReadPixels(Image& image) const;
    void Swap();
    // Full screen on the window's display, or back to a window.
    void ToggleFullscreen();
    // On X11: onLoss runs once, inside the SDL call that finds the X server gone, in place of
    // Xlib's message and exit. SDL would go on waiting on the dead connection, so onLoss must end
    // the process itself (_exit: SDL's and the GL driver's teardown would wait on it as well).
    // Replaces the action before; empty: none (the window is closing). Elsewhere nothing.
    void OnDisplayLost(std::function<void()> onLoss);

private:
    SdlWindow();
    std::optional<WindowEvent> Translated(const SDL_Event& event);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr; // SDL_GLContext
    std::string description_;
    std::unique_ptr<SdlEventTranslator> translator_; // kept out of this header, with SDL's
};

} // namespace stardrift
