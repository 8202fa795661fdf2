// ColorsWindow: `stardrift colors`, the colour demo panels (ColorsDemo.h) in an SDL window,
// drawn by the settings overlay's drawer and touched through the demo's pointer router. The
// panels change only when touched, so the interactive window draws a frame after each batch of
// events and otherwise sleeps in SDL's event wait. Escape or closing the window ends it.
// With a script the window runs on simulated time at 60 frames a second, takes no user input,
// writes its shots from its own frames and closes at quit or after the last command.
#pragma once

#include "engine/Context.h"
#include "platform/Log.h"

#include <optional>
#include <ostream>
#include <string>

namespace stardrift {

struct ColorsOptions {
    std::optional<ScreenSize> size; // none: 16:9, fitted to the display (SdlWindowOptions)
    bool vsync = false;
    std::string outDir = "."; // where a script's shots go
    std::string script;       // file; empty: none
};

// Runs the window until it is closed. Returns the exit status: 0 closed, 2 a bad script line,
// 1 when no window could be made or a shot could not be written (after the line saying why).
int RunColors(const ColorsOptions& options, std::ostream& out, Log& log);

} // namespace stardrift
