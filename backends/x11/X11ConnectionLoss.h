// X11ConnectionLoss: what a connection does when its X server goes away. Xlib's own answer is
// to print its message and exit the process from inside whichever call noticed, so nothing of
// ours ends in order (the status file stays, the store is never closed). A watched connection
// notes the loss instead and lets that call return (libX11's I/O error exit handler); every
// later call on it returns at once, and the one thread sees the loss at its next look.
// Invariant: a watch outlives every use of its display, XCloseDisplay included.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace stardrift {

class X11ConnectionLoss {
public:
    // Watches display from now on. Xlib's I/O error handler is one for the whole process: it is
    // set to one that prints nothing, for every connection.
    explicit X11ConnectionLoss(Display* display);
    X11ConnectionLoss(const X11ConnectionLoss&) = delete;
    X11ConnectionLoss& operator=(const X11ConnectionLoss&) = delete;

    // Whether the server has gone away under display.
    bool Lost() const { return lost_; }
    // What runs once, inside the Xlib call that finds the server gone: for what must happen even
    // when that call's caller never gets back to its own loop (a library's event wait that goes
    // on polling the dead connection). Replaces the one before; empty: the loss is only noted.
    void OnLoss(std::function<void()> onLoss) { onLoss_ = std::move(onLoss); }

private:
    static void Noted(Display* display, void* self);
    std::function<void()> onLoss_;
    bool lost_ = false;
};

} // namespace stardrift
