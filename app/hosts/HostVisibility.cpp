// HostVisibility: see HostVisibility.h.
#include "app/hosts/HostVisibility.h"

namespace stardrift {

// seen_ is declared before onScreenStatus_, so it already holds true when the handler that writes
// it is added.
HostVisibility::HostVisibility(WallpaperHost& host)
    : onScreenStatus_(host.AddScreenStatusHandler([this](ScreenStatus s) { seen_ = Shows(s); })) {}

bool HostVisibility::Shows(ScreenStatus status) {
    return status != ScreenStatus::LockedAndOff && status != ScreenStatus::LockedAndAOD;
}

} // namespace stardrift
