// KeepDriverLoaded: keeps the GL driver (Mesa's *_dri.so) that the process has loaded mapped to
// its end. Mesa unloads it when the last display closes; at the end of the process that saves
// nothing, and a leak checker could then no longer say that the driver's last allocations are
// the driver's (the sanitizer run's suppressions name it).
#pragma once

namespace stardrift {

// Call once a context exists (the driver is loaded then); later calls change nothing.
void KeepDriverLoaded();

} // namespace stardrift
