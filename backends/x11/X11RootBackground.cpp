// X11RootBackground: see X11RootBackground.h.
#include "backends/x11/X11RootBackground.h"

#include "backends/x11/X11ConnectionLoss.h"
#include "backends/x11/X11Surface.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace stardrift {

namespace {

// Gives None unless the property holds exactly one 32-bit PIXMAP item, so a property of another
// type is not taken for a pixmap id.
Pixmap ReadPixmapProperty(Display* d, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = None;
    if (XGetWindowProperty(d, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_PIXMAP && format == 32 && count == 1) {
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return pixmap;
}

} // namespace

Result<void> SetRootBackground(const std::string& display, std::span<const PlacedFrame> frames) {
    Display* d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!d) {
        return Failure("cannot open a second connection to the X display to keep the root background");
    }
    const X11ConnectionLoss loss(d); // the server may go just as the wallpaper ends
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const int depth = DefaultDepth(d, screen);
    Visual* visual = DefaultVisual(d, screen);
    const unsigned width = static_cast<unsigned>(DisplayWidth(d, screen));
    const unsigned height = static_cast<unsigned>(DisplayHeight(d, screen));
    // The root's own depth, as a background pixmap must match the depth of its window.
    const Pixmap pixmap = XCreatePixmap(d, root, width, height, static_cast<unsigned>(depth));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    // A new pixmap's contents are undefined, so it is filled before the frames go on it.
    XSetForeground(d, gc, BlackPixel(d, screen));
    XFillRectangle(d, pixmap, gc, 0, 0, width, height);
    XFreeGC(d, gc);
    for (const PlacedFrame& f : frames) {
        // Frames are not scaled: one whose size differs from its rect is left out, and its place
        // stays black.
        if (f.frame && f.frame->width == f.rect.width && f.frame->height == f.rect.height) {
            PutFrame(d, pixmap, visual, depth, *f.frame, f.rect.x, f.rect.y);
        }
    }
    const Atom rootPmap = XInternAtom(d, "_XROOTPMAP_ID", False);
    const Atom esetroot = XInternAtom(d, "ESETROOT_PMAP_ID", False);
    // The previous setter's pixmap lives on in its retained client: free it with that client.
    const Pixmap old = ReadPixmapProperty(d, root, esetroot);
    // XKillClient ends whichever client made the id, so it is used just when both properties name
    // the same pixmap. If they differ, one may be stale and its id could belong to another client.
    if (old != None && old == ReadPixmapProperty(d, root, rootPmap)) {
        XKillClient(d, old);
    }
    XChangeProperty(d, root, rootPmap, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XChangeProperty(d, root, esetroot, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    // Changing the background does not repaint the window; clearing it does.
    XClearWindow(d, root);
    // Must come before the close: by default the server frees the pixmap with the connection, and
    // both properties would then name nothing.
    XSetCloseDownMode(d, RetainPermanent);
    XCloseDisplay(d);
    // Asked after the close, which still sends buffered requests and can be the first to find the
    // server gone.
    if (loss.Lost()) {
        return Failure("the X server closed the connection before the last frame was left on the root");
    }
    return {};
}

} // namespace stardrift
