// X11Surface: one window the wallpaper draws on. Either a desktop window of its own over one
// monitor (typed _NET_WM_WINDOW_TYPE_DESKTOP, below, sticky, on every desktop, out of the task
// bar and pager, placed by WM_NORMAL_HINTS, and with an empty input shape so clicks reach the
// desktop), or a window another program made (the root, a screen saver's window, --window-id),
// which is drawn on and never changed beyond its background. Owns its own window and the
// background pixmap it shows while paused.
#pragma once

#include "backends/headless/Image.h"
#include "backends/x11/MonitorLayout.h"
#include "backends/x11/X11Display.h"
#include "platform/Result.h"

#include <memory>
#include <string>

namespace stardrift {

class X11Surface {
public:
    // A desktop window over place, of the visual and depth GL draws with; mapped at once.
    static Result<std::unique_ptr<X11Surface>> CreateDesktop(X11Display& display, const SurfacePlace& place,
                                                             Visual* visual, int depth);
    // A window made elsewhere: its size and place read now and kept up to date by Configured.
    // The failure says the window does not exist.
    static Result<std::unique_ptr<X11Surface>> Adopt(X11Display& display, Window window, std::string name);
    // Destroys an own window; leaves an adopted one as it is, but for a paused background.
    ~X11Surface();
    X11Surface(const X11Surface&) = delete;
    X11Surface& operator=(const X11Surface&) = delete;

    Window Id() const { return window_; }
    const std::string& Name() const { return name_; }
    ScreenRect Rect() const { return rect_; }
    bool Owned() const { return owned_; }
    VisualID WindowVisual() const { return visual_; }

    // Moves and resizes an own window to place (a new monitor layout).
    void Place(const SurfacePlace& place);
    // A ConfigureNotify of this window; true when Rect changed. An adopted window's size (and
    // place, for the root's children) is followed. An own window belongs at its monitor's size:
    // resized by another program, it is asked back there and its Rect stays.
    bool Configured(const XConfigureEvent& event);
    // An own window was put into a window manager's frame. The frame takes presses for the
    // whole window unless the manager copies the window's input shape onto it, and a manager
    // such as openbox copies it only when told of a change after it took the window in (it
    // reads none at the start): so the empty input region is set once more, and the desktop's
    // own menus still answer a click on the wallpaper.
    void Reparented();
    // Whether the window still exists on the server (a round trip: for after an X error).
    bool Exists() const;
    // The window was destroyed by another program: this no longer touches it, and frees only
    // what is its own beside it (an own window's colormap, the paused background).
    void Forget();

    // Shows frame as the window's background, so an expose while paused is answered by the X
    // server with the last frame, not black. frame is at the window's size, rows from the top.
    void ShowFrameAsBackground(const Image& frame);
    // Drops that background again (drawing resumed).
    void DropBackground();

private:
    X11Surface(X11Display& display) : display_(display) {}
    X11Display& display_;
    Window window_ = None;
    Colormap colormap_ = None;
    Pixmap background_ = None;
    std::string name_;
    ScreenRect rect_;
    VisualID visual_ = 0;
    int depth_ = 24;
    bool owned_ = false;
    bool gone_ = false; // destroyed elsewhere: never named in a request again
};

// Writes frame into target (a window or pixmap of depth and visual) with its top left at x, y,
// each RGBA pixel packed into the visual's channel masks. False for an empty frame.
bool PutFrame(Display* display, Drawable target, Visual* visual, int depth, const Image& frame, int x, int y);

// The frame as a pixmap of depth on drawable's screen, for a background: each RGBA pixel packed
// into visual's channel masks; None for an empty frame. The caller frees the pixmap (XFreePixmap).
Pixmap FrameToPixmap(Display* display, Drawable drawable, Visual* visual, int depth, const Image& frame);

} // namespace stardrift
