// X11Display: see X11Display.h.
#include "backends/x11/X11Display.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace stardrift {

namespace {

// One count for the whole process, not per connection, and Open does not reset it; a caller learns
// how its own request fared by comparing the count before and after it.
unsigned long g_errors = 0;

// Xlib's default handler exits the process on any error; on a desktop, windows come and go
// between a list and a query about one of its entries.
int AbsorbError(Display*, XErrorEvent*) {
    // Xlib ignores the value returned, and a handler must not send requests on the display, so
    // counting is the whole job.
    ++g_errors;
    return 0;
}

} // namespace

unsigned long X11Display::ErrorsAbsorbed() {
    return g_errors;
}

// Connects first and installs the error handler afterwards, so a failed connection leaves the
// process's handler as it was. A server without RandR 1.5 is no failure.
Result<std::unique_ptr<X11Display>> X11Display::Open(const std::string& name) {
    const char* given = name.empty() ? std::getenv("DISPLAY") : name.c_str();
    const std::string shown = given && *given ? given : "(none: DISPLAY is not set)";
    std::unique_ptr<X11Display> d(new X11Display());
    d->display_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!d->display_) {
        return Failure("cannot open the X display " + shown +
                       "; expected a running X server (set DISPLAY, or use stardrift headless)");
    }
    XSetErrorHandler(AbsorbError);
    d->loss_ = std::make_unique<X11ConnectionLoss>(d->display_);
    d->screen_ = DefaultScreen(d->display_);
    // Screen 0 gives _NET_WM_CM_S0. The string must live until XInternAtoms has run, as names
    // keeps a pointer into it.
    const std::string cm = "_NET_WM_CM_S" + std::to_string(d->screen_);
    // Order matters: the atom for entry i here is stored through entry i of into below. The
    // assertion compares just the counts, so two swapped names would still compile and fill the
    // wrong fields.
    const char* names[] = {"_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DESKTOP",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_BELOW",
                           "_NET_WM_STATE_STICKY",
                           "_NET_WM_STATE_SKIP_TASKBAR",
                           "_NET_WM_STATE_SKIP_PAGER",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_SHADED",
                           "_NET_WM_DESKTOP",
                           "_NET_WM_PID",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_CLIENT_LIST_STACKING",
                           "_NET_ACTIVE_WINDOW",
                           "_NET_FRAME_EXTENTS",
                           "_XROOTPMAP_ID",
                           "ESETROOT_PMAP_ID",
                           cm.c_str()};
    constexpr int kCount = static_cast<int>(sizeof names / sizeof names[0]);
    static_assert(sizeof(X11Atoms) == kCount * sizeof(Atom), "one name per atom, in declaration order");
    Atom atoms[kCount];
    // One round trip for the whole list. False creates the atoms the server does not know yet, so
    // they can be used before another program has named them.
    XInternAtoms(d->display_, const_cast<char**>(names), kCount, False, atoms);
    X11Atoms& a = d->atoms_;
    Atom* into[] = {&a.netWmWindowType,
                    &a.netWmWindowTypeDesktop,
                    &a.netWmState,
                    &a.netWmStateBelow,
                    &a.netWmStateSticky,
                    &a.netWmStateSkipTaskbar,
                    &a.netWmStateSkipPager,
                    &a.netWmStateFullscreen,
                    &a.netWmStateHidden,
                    &a.netWmStateShaded,
                    &a.netWmDesktop,
                    &a.netWmPid,
                    &a.netWmName,
                    &a.utf8String,
                    &a.netClientListStacking,
                    &a.netActiveWindow,
                    &a.netFrameExtents,
                    &a.xrootpmapId,
                    &a.esetrootPmapId,
                    &a.netWmCmScreen};
    for (int i = 0; i < kCount; ++i) {
        *into[i] = atoms[i];
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Version 1.4 leaves the event base at -1, while 1.5 and 2.0 store it. The version is not
    // asked for where the extension is absent.
    if (XRRQueryExtension(d->display_, &eventBase, &errorBase) &&
        XRRQueryVersion(d->display_, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        d->randrEventBase_ = eventBase;
    }
    return d;
}

// The body runs before the members are destroyed, so loss_ still exists during the close. display_
// is null when Open could not connect.
X11Display::~X11Display() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

bool X11Display::CompositorRuns() const {
    return XGetSelectionOwner(display_, atoms_.netWmCmScreen) != None;
}

std::vector<unsigned long> X11Display::Property32(Window window, Atom property, Atom type) const {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // The length counts 32-bit units, so up to 65536 items come back. On a type mismatch Xlib
    // reports the real type and no items, and the list stays empty.
    if (XGetWindowProperty(display_, window, property, 0, 1L << 16, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && actualType == type) {
        // Xlib hands 32-bit items back as longs.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Xlib may allocate data even for a reply rejected above, so it is freed outside that branch.
    if (data) {
        XFree(data);
    }
    return items;
}

} // namespace stardrift
