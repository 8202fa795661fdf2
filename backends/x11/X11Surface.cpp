// X11Surface: see X11Surface.h. Without WM_NORMAL_HINTS carrying the position and size, window
// managers place every new window on one monitor, so each window says where it belongs.
#include "backends/x11/X11Surface.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace stardrift {

namespace {

constexpr long kDesktopEvents = ExposureMask | StructureNotifyMask | VisibilityChangeMask;

// No input region at all: presses and the pointer go to whatever lies below (the root).
void ClearInputRegion(Display* d, Window w) {
    // Zero rectangles under ShapeSet make the region empty; a None mask would restore the default
    // region, the whole window.
    XShapeCombineRectangles(d, w, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
}

// Minimum and maximum equal the size, so a window manager that honours the hints keeps it fixed.
// The hints must therefore be renewed whenever the size is to change, as Place does.
void SetHints(Display* d, Window w, const ScreenRect& r) {
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize;
    hints.x = r.x;
    hints.y = r.y;
    hints.width = hints.min_width = hints.max_width = r.width;
    hints.height = hints.min_height = hints.max_height = r.height;
    XSetWMNormalHints(d, w, &hints);
}

// Called before the window is mapped, because window managers read the type and the initial state
// then; once it is mapped, a state change has to be requested from the window manager.
void SetDesktopProperties(const X11Display& display, Window w) {
    Display* d = display.Get();
    const X11Atoms& a = display.Atoms();
    const unsigned long type = a.netWmWindowTypeDesktop;
    XChangeProperty(d, w, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    // Xlib takes items of format 32 as longs, whatever size a long has, hence unsigned long here
    // and not a 32-bit integer.
    const unsigned long states[] = {a.netWmStateBelow, a.netWmStateSticky, a.netWmStateSkipTaskbar,
                                    a.netWmStateSkipPager};
    XChangeProperty(d, w, a.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 4);
    const unsigned long everyDesktop = 0xFFFFFFFFul;
    XChangeProperty(d, w, a.netWmDesktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, a.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const char title[] = "stardrift wallpaper";
    XChangeProperty(d, w, a.netWmName, a.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), sizeof title - 1);
    XStoreName(d, w, title);
    XClassHint classHint{const_cast<char*>("stardrift"), const_cast<char*>("stardrift")};
    XSetClassHint(d, w, &classHint);
    ClearInputRegion(d, w);
}

// The position of the lowest set bit: 0xF800 gives 11. A zero mask gives 0, because countr_zero
// would return the type's full width, which is too far to shift.
int Shift(unsigned long mask) {
    return mask ? std::countr_zero(mask) : 0;
}
int Bits(unsigned long mask) {
    return std::popcount(mask);
}

} // namespace

Result<std::unique_ptr<X11Surface>> X11Surface::CreateDesktop(X11Display& display, const SurfacePlace& place,
                                                              Visual* visual, int depth) {
    Display* d = display.Get();
    std::unique_ptr<X11Surface> s(new X11Surface(display));
    s->colormap_ = XCreateColormap(d, display.Root(), visual, AllocNone);
    XSetWindowAttributes attributes{};
    // The visual may differ from the root's. The window then needs a colormap and a border pixel
    // of its own, since inheriting the parent's makes the server refuse the window with BadMatch.
    attributes.colormap = s->colormap_;
    attributes.background_pixel = BlackPixel(d, display.Screen());
    attributes.border_pixel = 0;
    attributes.event_mask = kDesktopEvents;
    const ScreenRect& r = place.rect;
    s->window_ = XCreateWindow(d, display.Root(), r.x, r.y, static_cast<unsigned>(r.width),
                               static_cast<unsigned>(r.height), 0, depth, InputOutput, visual,
                               CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    if (s->window_ == None) {
        return Failure("cannot make a desktop window for " + place.name);
    }
    // From here on the destructor destroys the window; after the failure above it just frees the
    // colormap.
    s->owned_ = true;
    s->name_ = place.name;
    s->rect_ = r;
    s->visual_ = XVisualIDFromVisual(visual);
    s->depth_ = depth;
    SetHints(d, s->window_, r);
    SetDesktopProperties(display, s->window_);
    XMapWindow(d, s->window_);
    // Asks for the place again after mapping, when a window manager may have put the window
    // elsewhere.
    XMoveResizeWindow(d, s->window_, r.x, r.y, static_cast<unsigned>(r.width),
                      static_cast<unsigned>(r.height));
    return s;
}

Result<std::unique_ptr<X11Surface>> X11Surface::Adopt(X11Display& display, Window window, std::string name) {
    XWindowAttributes attributes{};
    // The handler swallows the error for a bad id, so a changed count is taken as failure along
    // with a zero return. The call waits for its reply, so the error has arrived when the counts
    // are compared.
    const unsigned long errors = X11Display::ErrorsAbsorbed();
    if (!XGetWindowAttributes(display.Get(), window, &attributes) || X11Display::ErrorsAbsorbed() != errors) {
        char hex[32];
        snprintf(hex, sizeof hex, "0x%lx", window);
        return Failure("no window " + std::string(hex) +
                       " on this display; expected the id of an existing window");
    }
    std::unique_ptr<X11Surface> s(new X11Surface(display));
    s->window_ = window;
    s->name_ = std::move(name);
    // owned_ is not set here, so Place, Configured and the destructor leave the window's size and
    // life to its owner.
    s->rect_ = {attributes.x, attributes.y, attributes.width, attributes.height};
    s->visual_ = XVisualIDFromVisual(attributes.visual);
    s->depth_ = attributes.depth;
    // Its size changes and its exposes; the mask is this connection's own, the owner's stays.
    XSelectInput(display.Get(), window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    return s;
}

// An own window is destroyed; an adopted one merely loses the background set here. A window
// already gone gets no request, but its colormap and pixmap still need freeing.
X11Surface::~X11Surface() {
    Display* d = display_.Get();
    if (owned_ && !gone_) {
        XDestroyWindow(d, window_);
    } else if (background_ != None && !gone_) {
        XSetWindowBackgroundPixmap(d, window_, None);
    }
    Forget();
}

// For a window that no longer exists, or is about to be let go. Ids are reset to None once freed,
// so the destructor can call this a second time without a double free.
void X11Surface::Forget() {
    gone_ = true;
    Display* d = display_.Get();
    if (colormap_ != None) {
        XFreeColormap(d, colormap_);
        colormap_ = None;
    }
    if (background_ != None) {
        XFreePixmap(d, background_);
        background_ = None;
    }
}

bool X11Surface::Exists() const {
    XWindowAttributes attributes{};
    const unsigned long errors = X11Display::ErrorsAbsorbed();
    return XGetWindowAttributes(display_.Get(), window_, &attributes) &&
           X11Display::ErrorsAbsorbed() == errors;
}

void X11Surface::Place(const SurfacePlace& place) {
    name_ = place.name;
    // An adopted window takes the new name and keeps its own geometry. An unchanged rect sends
    // nothing.
    if (!owned_ || place.rect == rect_) {
        return;
    }
    rect_ = place.rect;
    // Hints first: with the old minimum and maximum still set, a window manager could refuse the
    // new size.
    SetHints(display_.Get(), window_, rect_);
    XMoveResizeWindow(display_.Get(), window_, rect_.x, rect_.y, static_cast<unsigned>(rect_.width),
                      static_cast<unsigned>(rect_.height));
}

void X11Surface::Reparented() {
    // An adopted window keeps the input region its owner gave it.
    if (owned_ && !gone_) {
        ClearInputRegion(display_.Get(), window_);
    }
}

// True means rect_ changed, which happens for adopted windows alone: they follow the event, while
// own windows hold the rect from CreateDesktop or Place.
bool X11Surface::Configured(const XConfigureEvent& event) {
    const ScreenRect before = rect_;
    if (owned_) {
        // Followed, a size of another program's choosing (16000x16000) would be drawn at, every
        // frame; the monitor's is the only right one.
        if (event.width != rect_.width || event.height != rect_.height) {
            // Once the window is back at this size, its event passes the test above and nothing
            // more is sent, so the exchange ends.
            XMoveResizeWindow(display_.Get(), window_, rect_.x, rect_.y, static_cast<unsigned>(rect_.width),
                              static_cast<unsigned>(rect_.height));
        }
        return false;
    }
    rect_ = {event.x, event.y, event.width, event.height};
    return rect_ != before;
}

void X11Surface::ShowFrameAsBackground(const Image& frame) {
    Display* d = display_.Get();
    XVisualInfo wanted{};
    wanted.visualid = visual_;
    int count = 0;
    // The surface keeps just the visual's id, but PutFrame needs the Visual itself for its channel
    // masks.
    XVisualInfo* info = XGetVisualInfo(d, VisualIDMask, &wanted, &count);
    if (!info) {
        return;
    }
    const Pixmap made = FrameToPixmap(d, window_, info->visual, depth_, frame);
    XFree(info);
    if (made == None) {
        return;
    }
    // Reached once the new pixmap is complete, so a failure above leaves the earlier background in
    // place. Setting a background does not repaint the window; it appears where the server next
    // clears or exposes it.
    XSetWindowBackgroundPixmap(d, window_, made);
    if (background_ != None) {
        XFreePixmap(d, background_);
    }
    background_ = made;
}

void X11Surface::DropBackground() {
    if (background_ == None) {
        return;
    }
    Display* d = display_.Get();
    if (owned_) {
        // Own windows return to the black they were made with, adopted ones to no background at
        // all.
        XSetWindowBackground(d, window_, BlackPixel(d, display_.Screen()));
    } else {
        XSetWindowBackgroundPixmap(d, window_, None);
    }
    XFreePixmap(d, background_);
    background_ = None;
}

bool PutFrame(Display* display, Drawable target, Visual* visual, int depth, const Image& frame, int x,
              int y) {
    // The pixel loop does no bounds check of its own, so a buffer of another size is refused here.
    // Depths under 15 are usually palette visuals, without channel masks to pack colours by.
    if (frame.ExpectedBytes() == 0 || frame.rgba.size() != frame.ExpectedBytes() || depth < 15) {
        return false;
    }
    XImage* image =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), 32, 0);
    if (!image) {
        return false;
    }
    // Xlib worked out bytes_per_line with rows padded to 32 bits: three 16-bit pixels take 6 bytes
    // but their row takes 8, so ten such rows need 80.
    const std::size_t bytes =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(frame.height);
    std::vector<char> data(bytes);
    image->data = data.data();
    // Each channel's place in a pixel, worked out once: the loop below runs for every pixel.
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    // drop is how many low bits of an 8-bit value are cut, shift is where the rest goes. A green
    // mask of 0x07E0 has 6 bits, giving drop 2 and shift 5.
    int drop[3], shift[3];
    for (int c = 0; c < 3; ++c) {
        drop[c] = 8 - std::min(Bits(masks[c]), 8);
        shift[c] = Shift(masks[c]);
    }
    const bool packed = image->bits_per_pixel == 32;
    if (packed) {
        // Pixels are stored below as native 32-bit words; naming that order lets XPutImage swap
        // the bytes when the server's order differs.
        image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    }
    for (int row = 0; row < frame.height; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(data.data() +
                                                      static_cast<std::size_t>(row) * image->bytes_per_line);
        const std::uint8_t* rgba = frame.Pixel(0, row);
        for (int col = 0; col < frame.width; ++col, rgba += 4) {
            // With masks 0xF800, 0x07E0 and 0x001F, the colour (255, 128, 0) becomes 31 << 11 | 32
            // << 5 | 0, which is 0xFC00. Alpha is ignored.
            const unsigned long p = (static_cast<unsigned long>(rgba[0] >> drop[0]) << shift[0]) |
                                    (static_cast<unsigned long>(rgba[1] >> drop[1]) << shift[1]) |
                                    (static_cast<unsigned long>(rgba[2] >> drop[2]) << shift[2]);
            if (packed) {
                line[col] = static_cast<std::uint32_t>(p);
            } else {
                XPutPixel(image, col, row, p); // 16-bit and 24-bit packings: slow, and rare
            }
        }
    }
    // A GC works only with drawables of the depth it was made for, so it is made on the target.
    GC gc = XCreateGC(display, target, 0, nullptr);
    XPutImage(display, target, gc, image, 0, 0, x, y, static_cast<unsigned>(frame.width),
              static_cast<unsigned>(frame.height));
    XFreeGC(display, gc);
    image->data = nullptr; // the vector's, not Xlib's to free
    XDestroyImage(image);
    return true;
}

Pixmap FrameToPixmap(Display* display, Drawable drawable, Visual* visual, int depth, const Image& frame) {
    if (frame.ExpectedBytes() == 0) {
        return None;
    }
    const Pixmap pixmap = XCreatePixmap(display, drawable, static_cast<unsigned>(frame.width),
                                        static_cast<unsigned>(frame.height), static_cast<unsigned>(depth));
    // On success the pixmap passes to the caller, who frees it; on failure it is freed here and
    // None leaves nothing to clean up.
    if (!PutFrame(display, pixmap, visual, depth, frame, 0, 0)) {
        XFreePixmap(display, pixmap);
        return None;
    }
    return pixmap;
}

} // namespace stardrift
