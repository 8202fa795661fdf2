// SessionReports: see SessionReports.h.
#include "app/hosts/SessionReports.h"

namespace stardrift {

PauseReason SessionPauseReason(const SessionState& state) {
    // Order matters: a session that is both locked and about to sleep returns Locked here and
    // never reaches the later tests.
    if (state.locked || !state.active) {
        return PauseReason::Locked;
    }
    if (state.screenSaver) {
        return PauseReason::ScreenSaver;
    }
    if (state.aboutToSleep) {
        return PauseReason::Asleep;
    }
    return PauseReason::None;
}

SessionReports SessionReportsFor(const SessionState& before, const SessionState& after) {
    SessionReports reports;
    reports.pause = SessionPauseReason(after);
    // Only hidden or not is compared, so going from ScreenSaver to Locked changes pause but leaves
    // screenStatus empty.
    const bool wasHidden = SessionPauseReason(before) != PauseReason::None;
    const bool hidden = reports.pause != PauseReason::None;
    if (hidden != wasHidden) {
        reports.screenStatus = hidden ? ScreenStatus::LockedAndOff : ScreenStatus::Unlocked;
    }
    // An optional holding false means the state went off; an empty one means no change.
    if (after.dark != before.dark) {
        reports.darkMode = after.dark;
    }
    if (after.onBattery != before.onBattery) {
        reports.onBattery = after.onBattery;
    }
    return reports;
}

} // namespace stardrift
