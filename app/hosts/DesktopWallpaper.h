// The desktop wallpaper host (`stardrift wallpaper`): the assembled wallpaper without its overlay
// behind the desktop, one surface per monitor, through a DesktopBackend: WaylandDesktop where
// $WAYLAND_DISPLAY is set (and no X11 window or root was asked for), X11Desktop otherwise. It is
// stepped by the frame loop and waited for in one PollLoop: the display's events, the session's bus, the live
// settings' watch (LiveSettings.h: a setting saved by any other stardrift shows from the next frame), a
// signalfd, and a frame timer armed only while some surface can be seen. It reports what a wallpaper service
// reports when it starts (activity false, preview false), so the scene runs in wallpaper mode. Its state goes
// to the status file (WallpaperStatus.h) on each change and about once a second while it draws. A surface
// covered (or nearly) is not drawn, and shows its last frame (X11: as its window's background; Wayland: the
// compositor keeps the last buffer); all covered, the process sleeps with no timer. This is a pause of the
// frame loop, never a screen-status report: those close the overlay's windows and play the zoom. The
// session's lock, screen saver and sleep are (backends/dbus, by app/hosts/SessionReports' rule): hidden,
// LockedAndOff; seen again, Unlocked; its dark mode is reported as it changes. On battery power it draws
// at most BatteryFps frames a second (app/hosts/BatteryRule), and the status says the cap. SIGTERM or SIGINT:
// on X11 the last frames become the root window's background; the store closes, exit 0. A Wayland compositor
// or an X server that goes away, or a window given that is destroyed, ends it in one line, its status
// removed and the store closed, exit 1; its own X11 window destroyed is made again.
#pragma once

#include "platform/Log.h"
#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace stardrift {

struct WallpaperOptions {
    std::string prefs;                     // empty: the default store
    std::optional<std::uint32_t> windowId; // --window-id, or $XSCREENSAVER_WINDOW
    bool screenSaver = false;              // the window is the screen saver's: always seen
    bool root = false;                     // --root
    bool stats = false; // print the frame statistics line at the end (HeadlessStats' shape)
};

// A window id as X11 tools print it: hexadecimal with 0x, or decimal; 1 to 0xFFFFFFFF. Only
// malformed text fails here, naming the text and what was expected: a well-formed id of no
// window (0xdeadbeef) is refused when the display is asked for it, saying no such window exists.
Result<std::uint32_t> ParseWindowId(const std::string& text);

// Runs until SIGTERM or SIGINT. Returns the exit status: 0 ended by a signal, 1 another
// wallpaper of this user runs already (WallpaperLock; the line names its pid; a window given by
// id, a screen saver's, is drawn on beside the desktop's wallpaper), no display, no GL, no
// window to draw on (or the one given destroyed), no layer shell on Wayland, or the compositor
// or X server gone (after the line saying why).
int RunWallpaper(const WallpaperOptions& options, std::ostream& out, Log& log);

} // namespace stardrift
