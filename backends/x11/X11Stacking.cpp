// X11Stacking: see X11Stacking.h.
#include "backends/x11/X11Stacking.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace stardrift {

// XSelectInput replaces this connection's whole mask on a window, so the mask already selected on
// the root is read first and kept.
X11Stacking::X11Stacking(X11Display& display) : display_(display) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.Get(), display.Root(), &attributes);
    XSelectInput(display.Get(), display.Root(),
                 attributes.your_event_mask | PropertyChangeMask | SubstructureNotifyMask);
}

ClientState X11Stacking::ReadClient(Window window) {
    Display* d = display_.Get();
    const X11Atoms& a = display_.Atoms();
    ClientState c;
    c.id = static_cast<WindowId>(window);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, window, &attributes)) {
        c.mapped = false; // gone since the list was written
        return c;
    }
    // IsViewable needs the ancestors mapped too, so a client inside an unmapped frame counts as
    // not mapped.
    c.mapped = attributes.map_state == IsViewable;
    int x = 0, y = 0;
    Window child = None;
    // Under a window manager that reparents, the attributes' x and y are relative to the frame, so
    // the client's corner is translated to root coordinates.
    XTranslateCoordinates(d, window, display_.Root(), 0, 0, &x, &y, &child);
    const std::vector<unsigned long> extents = display_.Property32(window, a.netFrameExtents, XA_CARDINAL);
    // A missing or malformed property counts as no borders, and the frame is then the client's own
    // rectangle.
    const auto extent = [&](std::size_t i) { return extents.size() == 4 ? static_cast<int>(extents[i]) : 0; };
    const int left = extent(0), right = extent(1), top = extent(2), bottom = extent(3);
    // The extents come as left, right, top, bottom. A client of 800x600 at (100, 130) with extents
    // 2, 2, 30, 2 has its frame at (98, 100), sized 804x632.
    c.frame = {x - left, y - top, attributes.width + left + right, attributes.height + top + bottom};
    c.titleHeight = top;
    for (unsigned long state : display_.Property32(window, a.netWmState, XA_ATOM)) {
        c.hidden = c.hidden || state == a.netWmStateHidden;
        c.shaded = c.shaded || state == a.netWmStateShaded;
        c.fullscreen = c.fullscreen || state == a.netWmStateFullscreen;
    }
    for (unsigned long type : display_.Property32(window, a.netWmWindowType, XA_ATOM)) {
        c.desktop = c.desktop || type == a.netWmWindowTypeDesktop;
    }
    return c;
}

std::vector<ClientState> X11Stacking::Read(const std::vector<WindowId>& ours) {
    const std::vector<unsigned long> list =
        display_.Property32(display_.Root(), display_.Atoms().netClientListStacking, XA_WINDOW);
    std::vector<ClientState> clients;
    clients.reserve(list.size());
    for (unsigned long id : list) {
        const Window w = static_cast<Window>(id);
        const bool own = std::find(ours.begin(), ours.end(), static_cast<WindowId>(w)) != ours.end();
        // XSelectInput on one of our own windows would replace the events it was made with. Other
        // clients are asked once; for one already gone, the error is absorbed.
        if (!own && std::find(selected_.begin(), selected_.end(), w) == selected_.end()) {
            XSelectInput(display_.Get(), w, PropertyChangeMask | StructureNotifyMask);
            selected_.push_back(w);
        }
        clients.push_back(ReadClient(w));
    }
    // Forget the clients that left, so a reused id is selected again.
    std::erase_if(selected_, [&](Window w) { return std::find(list.begin(), list.end(), w) == list.end(); });
    return clients;
}

// True means look again, not that coverage changed: the window events count whichever window they
// concern, while property changes count for four atoms.
bool X11Stacking::Concerns(const XEvent& event) const {
    const X11Atoms& a = display_.Atoms();
    switch (event.type) {
    case PropertyNotify:
        return event.xproperty.atom == a.netClientListStacking || event.xproperty.atom == a.netActiveWindow ||
               event.xproperty.atom == a.netWmState || event.xproperty.atom == a.netFrameExtents;
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify:
        return true;
    default:
        return false;
    }
}

} // namespace stardrift
