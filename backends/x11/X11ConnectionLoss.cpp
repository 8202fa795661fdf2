// X11ConnectionLoss: see X11ConnectionLoss.h. Xlib calls the process-wide I/O error handler and
// then the display's exit handler; the first only stops Xlib's own message, the second notes
// which connection went and returns instead of exiting.
#include "backends/x11/X11ConnectionLoss.h"

namespace stardrift {

namespace {

// Xlib's default prints "X connection to ... broken" or "XIO: fatal IO error"; the host says
// it in its own line once it sees the loss.
int Quiet(Display*) {
    return 0;
}

} // namespace

X11ConnectionLoss::X11ConnectionLoss(Display* display) {
    XSetIOErrorHandler(Quiet);
    XSetIOErrorExitHandler(display, Noted, this);
}

void X11ConnectionLoss::Noted(Display*, void* self) {
    auto* watch = static_cast<X11ConnectionLoss*>(self);
    if (watch->lost_) {
        return; // every later call on the dead connection comes here again
    }
    watch->lost_ = true;
    if (watch->onLoss_) {
        watch->onLoss_();
    }
}

} // namespace stardrift
