// X11Monitors: the monitors the X server has now (RandR 1.5's monitor list) and the request to
// be told when they change (RRScreenChangeNotify on the root). What becomes of them is
// MonitorLayout's pure decision.
#pragma once

#include "backends/x11/MonitorLayout.h"
#include "backends/x11/X11Display.h"

#include <vector>

namespace stardrift {

// The active monitors; empty where the server has no RandR 1.5 (the layout then covers the
// whole screen).
std::vector<MonitorInfo> ReadMonitors(const X11Display& display);

// Asks for RRScreenChangeNotify on the root; nothing where there is no RandR.
void WatchMonitorChanges(const X11Display& display);

// True when event is RandR's screen change; Xlib's idea of the screen size is brought up to date
// by it, so Width and Height answer the new size.
bool TakeMonitorChange(const X11Display& display, XEvent& event);

} // namespace stardrift
