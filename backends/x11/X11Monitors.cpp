// X11Monitors: see X11Monitors.h.
#include "backends/x11/X11Monitors.h"

#include <X11/extensions/Xrandr.h>

namespace stardrift {

std::vector<MonitorInfo> ReadMonitors(const X11Display& display) {
    std::vector<MonitorInfo> monitors;
    if (display.RandrEventBase() < 0) {
        return monitors;
    }
    int count = 0;
    // True asks for active monitors alone. The list may come back null, which the loop and the
    // free below both check.
    XRRMonitorInfo* list = XRRGetMonitors(display.Get(), display.Root(), True, &count);
    for (int i = 0; list && i < count; ++i) {
        const XRRMonitorInfo& m = list[i];
        MonitorInfo info;
        // A monitor without a name atom, or whose name cannot be fetched, is named by its index,
        // such as monitor-0.
        if (char* name = m.name != None ? XGetAtomName(display.Get(), m.name) : nullptr) {
            info.name = name;
            XFree(name);
        } else {
            info.name = "monitor-" + std::to_string(i);
        }
        info.rect = {m.x, m.y, m.width, m.height};
        info.primary = m.primary != 0;
        monitors.push_back(std::move(info));
    }
    if (list) {
        XRRFreeMonitors(list);
    }
    return monitors;
}

void WatchMonitorChanges(const X11Display& display) {
    if (display.RandrEventBase() >= 0) {
        XRRSelectInput(display.Get(), display.Root(), RRScreenChangeNotifyMask);
    }
}

bool TakeMonitorChange(const X11Display& display, XEvent& event) {
    // The server assigns extension event codes at run time, so the type is compared with the base
    // plus RandR's own offset.
    if (display.RandrEventBase() < 0 || event.type != display.RandrEventBase() + RRScreenChangeNotify) {
        return false;
    }
    XRRUpdateConfiguration(&event);
    return true;
}

} // namespace stardrift
