// SessionState: what the desktop session says about whether anyone can see the screen and how
// the machine runs: locked, switched away from, the screen saver, the system about to sleep, on
// battery, and the desktop's preference for dark colours. A plain value, portable; a backend
// (backends/dbus) fills it in and a host maps its changes to reports (app/hosts/SessionReports.h).
// Invariant: a default-constructed state is what a host assumes before the session has said
// anything: unlocked, in front, awake, on mains power, light.
#pragma once

namespace stardrift {

struct SessionState {
    bool locked = false;       // the session's lock screen is up
    bool active = true;        // the session is in front on its seat (not switched to another)
    bool screenSaver = false;  // a screen saver runs
    bool aboutToSleep = false; // the system is preparing to suspend or hibernate
    bool onBattery = false;    // the machine runs on battery
    bool dark = false;         // the desktop prefers dark colours

    bool operator==(const SessionState&) const = default;
};

} // namespace stardrift
