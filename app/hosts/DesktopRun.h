// DesktopRun: one run of the desktop wallpaper once its display, poll loop and store are open:
// the app as the wallpaper (activity false, preview false, no overlay), the frame loop over the
// desktop's surfaces, what follows the desktop (covered surfaces paused with their last frame as
// background where the backend keeps it), the session (backends/dbus, by SessionReports' rule) and settings
// saved elsewhere (LiveSettings), the battery rule's cap on the rate (BatteryRule), the status file,
// and the end (the last frames on the root).
// DesktopWallpaper.h says what the whole host does; this is its body. Invariant: one thread; every fd it
// watches is the poll loop's, so it sleeps in one poll().
#pragma once

#include "app/hosts/DesktopWallpaper.h"
#include "backends/os/PollLoop.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/DesktopBackend.h"
#include "platform/Log.h"

#include <memory>
#include <ostream>

namespace stardrift {

class DesktopRun {
public:
    // Assembles the app on desktop's surfaces and watches its fds on poll. Everything given must
    // outlive the run; prefs closes after it.
    static std::unique_ptr<DesktopRun> Make(const WallpaperOptions& options, DesktopBackend& desktop,
                                            PollLoop& poll, SqlitePreferenceStore& prefs, Log& log);
    virtual ~DesktopRun() = default;

    // Draws and waits until a stop signal: true then; false when the surfaces can no longer be
    // drawn on (after the line saying why).
    virtual bool Run() = 0;
    // After Run returned true: the last frames on the root (not for a window given by id), the
    // status file removed, --stats' line on out, the line saying how it ended.
    virtual void End(std::ostream& out) = 0;
};

} // namespace stardrift
