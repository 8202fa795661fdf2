// The settings window host: the assembled wallpaper in an SDL2 window on the desktop, as the
// settings activity (the host reports activity true, the device utility's isActivity is true), or
// as the wallpaper preview (`stardrift preview`, or the set-wallpaper button: the scene without
// the overlay, reported as preview true; Escape, or the back button this preview shows at the
// top left, goes back and reports preview false, then activity true). Frames are paced to
// absolute deadlines at the scene's frame rate (FrameLoop.h) and the host waits for them in SDL's
// event wait; a minimised window draws nothing and sleeps until it is restored, with no host
// report. Settings another process saves show within a frame (LiveSettings.h): a thread wakes the
// event wait when their signal arrives, so a minimised window still sleeps. Input: WindowInput.h.
// With a script the window runs on simulated time as the headless host does, takes no user input
// (so a run gives the same frames every time), writes its shots from the window's own frames and
// closes at quit or after the last command. Its frames are read back only when the script shoots.
// The X server going away ends it at once, from inside SDL's call that found it: one line, the
// store closed, exit 1.
#pragma once

#include "engine/Context.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace stardrift {

struct WindowOptions {
    std::optional<ScreenSize> size; // the window's size; none: fitted to the display (SdlWindow.h)
    bool vsync = false;
    bool preview = false;     // open as the wallpaper preview rather than the settings activity
    std::string prefs;        // empty: the default store
    std::string outDir = "."; // where a script's shots go
    std::string script;       // file; empty: none
    bool stats = false;       // with a script: print HeadlessStats' line at the end, each frame's
                              // poll, draw and present measured
    std::optional<std::int64_t> startUtcTicks; // with a script: where its wall clock starts; none: now
};

// RunWindow's status when no window or renderer could be made (after the line saying why).
inline constexpr int kNoWindow = 1;

// Runs the window until it is closed. Returns the exit status: 0 closed, 2 a bad option or script
// line, kNoWindow, or 1 as well when a script's shot could not be written (or the X server went
// away: the process ends there, without returning).
int RunWindow(const WindowOptions& options, std::ostream& out, Log& log);

// The size RunWindow would open its window at: options.size, else fitted to the display as it
// fits it. A one-line failure when no display can be reached.
Result<ScreenSize> WindowOpeningSize(const WindowOptions& options);

} // namespace stardrift
