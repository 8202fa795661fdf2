// SdlWindow::OnDisplayLost: the settings window's X server going away. SDL's event wait goes on
// polling a dead connection without returning, and its teardown would wait on it too, so the
// host's action at the loss ends the process itself. Kept out of SdlWindow.cpp: Xlib's macros
// (None, Status) would meet SDL's and GL's names there.
#include "backends/sdl/SdlWindow.h"

#include "backends/x11/X11ConnectionLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace stardrift {

namespace {

// SDL keeps its display open for the process (~SdlWindow), so the watch on it lives as long.
X11ConnectionLoss* g_watch = nullptr;

} // namespace

void SdlWindow::OnDisplayLost(std::function<void()> onLoss) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) {
        return; // Wayland's and the others' losses come as SDL's own quit
    }
    if (!g_watch) {
        g_watch = new X11ConnectionLoss(info.info.x11.display);
    }
    g_watch->OnLoss(std::move(onLoss));
}

} // namespace stardrift
