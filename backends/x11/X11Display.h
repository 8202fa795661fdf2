// X11Display: the wallpaper's connection to the X server and the atoms it speaks in, interned
// once. Owns the Display; closing it destroys every window and pixmap made on it. Installs an
// error handler that notes and survives the errors a desktop makes normal (a window that went
// away between the stacking list and the query about it), where Xlib's default would exit, and
// notes the server's own going away (X11ConnectionLoss) instead of exiting with Xlib's message.
// Invariant: one thread uses it, the thread that opened it.
#pragma once

// Before Xlib (through X11ConnectionLoss.h), whose macro Status would rename Result.h's alias.
#include "platform/Result.h"

#include "backends/x11/X11ConnectionLoss.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace stardrift {

struct X11Atoms {
    Atom netWmWindowType, netWmWindowTypeDesktop;
    Atom netWmState, netWmStateBelow, netWmStateSticky, netWmStateSkipTaskbar, netWmStateSkipPager;
    Atom netWmStateFullscreen, netWmStateHidden, netWmStateShaded;
    Atom netWmDesktop, netWmPid, netWmName, utf8String;
    Atom netClientListStacking, netActiveWindow, netFrameExtents;
    Atom xrootpmapId, esetrootPmapId;
    Atom netWmCmScreen; // _NET_WM_CM_S<screen>: owned while a compositor runs
};

class X11Display {
public:
    // Opens the display named (empty: $DISPLAY). The failure says which display could not be
    // opened and what to do.
    static Result<std::unique_ptr<X11Display>> Open(const std::string& name = {});
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    Display* Get() const { return display_; }
    int Fd() const { return ConnectionNumber(display_); }
    int Screen() const { return screen_; }
    Window Root() const { return RootWindow(display_, screen_); }
    int Width() const { return DisplayWidth(display_, screen_); }
    int Height() const { return DisplayHeight(display_, screen_); }
    const X11Atoms& Atoms() const { return atoms_; }
    // The first event code of RandR, or -1 where the server has no RandR 1.5 (no monitor list).
    int RandrEventBase() const { return randrEventBase_; }
    // Whether a compositor owns this screen now. Without one, VisibilityNotify tells the truth.
    bool CompositorRuns() const;
    // How many X errors the handler has absorbed since open (a vanished window's query).
    static unsigned long ErrorsAbsorbed();
    // Whether the X server has gone away: every call on the connection returns at once since.
    bool Lost() const { return loss_ && loss_->Lost(); }

    // A property of window as a list of 32-bit items (CARDINAL, ATOM, WINDOW, PIXMAP); empty
    // when it is not set or the window is gone.
    std::vector<unsigned long> Property32(Window window, Atom property, Atom type) const;

private:
    X11Display() = default;
    Display* display_ = nullptr;
    int screen_ = 0;
    int randrEventBase_ = -1;
    X11Atoms atoms_{};
    std::unique_ptr<X11ConnectionLoss> loss_; // goes after the close, which may find the server gone
};

} // namespace stardrift
