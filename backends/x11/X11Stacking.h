// X11Stacking: the window manager's view of what lies above the wallpaper, read from the X
// server into Coverage's plain terms: _NET_CLIENT_LIST_STACKING with each client's frame
// (_NET_FRAME_EXTENTS), _NET_WM_STATE, window type and map state. It also asks to be told when
// any of that changes: property changes on the root and on each client, and SubstructureNotify
// on the root (clients' frames mapped, unmapped, moved, restacked). Reads on events only, never
// per frame.
#pragma once

#include "backends/x11/Coverage.h"
#include "backends/x11/X11Display.h"

#include <vector>

namespace stardrift {

class X11Stacking {
public:
    // Adds the root's property and substructure events to what this connection selects there.
    // display must outlive this.
    explicit X11Stacking(X11Display& display);

    // The clients bottom to top, each client's events selected the first time it is seen, but
    // for ours (the wallpaper's own windows, whose masks are left alone). Without a window
    // manager's list: empty.
    std::vector<ClientState> Read(const std::vector<WindowId>& ours);

    // Whether event may change what covers the wallpaper.
    bool Concerns(const XEvent& event) const;

private:
    ClientState ReadClient(Window window);
    X11Display& display_;
    std::vector<Window> selected_; // clients whose property changes we asked for
};

} // namespace stardrift
