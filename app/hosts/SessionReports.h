// SessionReports: the one rule by which a desktop wallpaper host turns the session's states
// (platform/SessionState.h) into its wallpaper-host reports and its reason to pause, so X11 and
// Wayland hosts follow lock, screen saver and sleep alike. Pure functions of two states, no bus:
// whatever delivers the states (D-Bus, a test) gets the same reports.
// Invariant: a report is made only on a change; the same report never comes twice in a row.
#pragma once

#include "app/hosts/WallpaperStatus.h"
#include "platform/SessionState.h"
#include "platform/WallpaperHost.h"

#include <optional>

namespace stardrift {

// What the host does on one change of the session's states.
struct SessionReports {
    // LockedAndOff when the screen became hidden (locked, switched away, screen saver, about to
    // sleep), Unlocked when it can be seen again; nothing while it stays either way. LockedAndOn
    // is never reported: a desktop has no lock screen that shows the wallpaper.
    std::optional<ScreenStatus> screenStatus;
    std::optional<bool> darkMode;  // the new dark mode, when it changed
    std::optional<bool> onBattery; // the new power source, when it changed: for the host's battery rule
    // Why the session keeps the wallpaper from being seen now; None while it can be seen.
    PauseReason pause = PauseReason::None;

    bool operator==(const SessionReports&) const = default;
};

// The session's reason to pause, by priority when several hold: Locked (the lock screen, or the
// session switched away, which hides ours just as well), then ScreenSaver, then Asleep. The lock
// comes first because it outlasts the others: it stays after the screen saver ends or the
// machine wakes, so the reason shown is the one still true the longest.
PauseReason SessionPauseReason(const SessionState& state);

// The reports for the change from before to after. Start from a default SessionState, which is
// what the host assumed before the session said anything, so a session found locked at start
// gives LockedAndOff and one found unlocked gives nothing.
SessionReports SessionReportsFor(const SessionState& before, const SessionState& after);

} // namespace stardrift
