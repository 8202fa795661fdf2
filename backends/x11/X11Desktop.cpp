// X11Desktop: see X11Desktop.h. Events are only gathered while draining the queue; what they
// mean (a new layout, a new stacking) is worked out once per drain, so a burst of configure
// events from a moving window costs one look at the stacking list.
#include "backends/x11/X11Desktop.h"

#include "backends/gl/BackBufferRead.h"
#include "backends/x11/Coverage.h"
#include "backends/x11/GlxContext.h"
#include "backends/x11/X11Display.h"
#include "backends/x11/X11Monitors.h"
#include "backends/x11/X11RootBackground.h"
#include "backends/x11/X11Stacking.h"
#include "backends/x11/X11Surface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

namespace stardrift {

namespace {

std::string Hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

} // namespace

struct X11Desktop::Impl {
    Impl(Log& l, const DesktopOptions& o) : log(l), options(o) {}
    Log& log;
    DesktopOptions options;
    std::unique_ptr<X11Display> display;
    std::unique_ptr<GlxContext> glx;
    std::vector<std::unique_ptr<X11Surface>> windows;
    std::vector<int> visibility; // each window's last VisibilityNotify state
    std::vector<bool> covered;
    std::unique_ptr<X11Stacking> stacking;
    std::string neighbourSaid;    // the desktop-window line last logged
    unsigned long errorsSeen = 0; // X11Display::ErrorsAbsorbed at the last look
    bool lost = false;            // nothing left to draw on: the server, or the window given, went away

    bool OwnWindows() const { return !options.window && !options.root; }

    Result<void> MakeWindow(const SurfacePlace& place) {
        auto made = X11Surface::CreateDesktop(*display, place, glx->WindowVisual(), glx->WindowDepth());
        if (!made) {
            return Failure(made.Error());
        }
        windows.push_back(std::move(*made));
        visibility.push_back(VisibilityUnobscured);
        covered.push_back(false);
        return {};
    }

    // Owned windows follow the monitors: moved, made or destroyed to match the new layout.
    void LayOut() {
        if (!OwnWindows()) {
            return;
        }
        const std::vector<SurfacePlace> places =
            LayOutSurfaces(ReadMonitors(*display), display->Width(), display->Height());
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (i < windows.size()) {
                windows[i]->Place(places[i]);
            } else if (Result<void> made = MakeWindow(places[i]); !made) {
                HostLine(log, "wallpaper: " + made.Error());
            }
        }
        if (windows.size() > places.size()) {
            glx->MakeCurrent(windows.front()->Id()); // never leave the context on a destroyed window
            windows.resize(places.size());
            visibility.resize(places.size());
            covered.resize(places.size());
        }
    }

    // Window i was destroyed by another program. An own one is made again at its place; one
    // made elsewhere leaves nothing to draw on, and the run ends.
    void Vanished(std::size_t i) {
        X11Surface& w = *windows[i];
        const Window old = w.Id();
        w.Forget();
        glx->Forget(old);
        if (!w.Owned()) {
            HostLine(log,
                     "wallpaper: " +
                         std::string(options.screenSaver ? "the screen saver's window " : "the window ") +
                         Hex(old) + " was destroyed; nothing is left to draw on");
            lost = true;
            return;
        }
        const SurfacePlace place{w.Name(), w.Rect()};
        auto made = X11Surface::CreateDesktop(*display, place, glx->WindowVisual(), glx->WindowDepth());
        if (!made) {
            HostLine(log, "wallpaper: " + made.Error());
            lost = true;
            return;
        }
        windows[i] = std::move(*made);
        visibility[i] = VisibilityUnobscured;
        HostLine(log, "wallpaper: the window on " + place.name + " (" + Hex(old) +
                          ") was destroyed by another program; made again as " + Hex(windows[i]->Id()));
    }

    // An X error may be a window of ours gone before its DestroyNotify came (a swap on it), and
    // absorbed it would be drawn on for ever: after errors, each window is asked about once.
    // True when one had gone.
    bool LookAfterErrors() {
        if (X11Display::ErrorsAbsorbed() == errorsSeen) {
            return false;
        }
        bool vanished = false;
        for (std::size_t i = 0; i < windows.size() && !lost; ++i) {
            if (!windows[i]->Exists()) {
                Vanished(i);
                vanished = true;
            }
        }
        errorsSeen = X11Display::ErrorsAbsorbed();
        return vanished;
    }

    std::vector<SurfaceWindow> SurfaceWindows() const {
        std::vector<SurfaceWindow> list;
        for (const auto& w : windows) {
            // The root and an adopted window are not in the window manager's list: everything
            // it lists lies above them.
            list.push_back({w->Rect(), w->Owned() ? static_cast<WindowId>(w->Id()) : WindowId{0}});
        }
        return list;
    }

    // Works out again what covers each surface; true when that changed.
    bool Restack(bool composited) {
        std::vector<WindowId> ours;
        for (const auto& w : windows) {
            ours.push_back(static_cast<WindowId>(w->Id()));
        }
        const std::vector<ClientState> clients = stacking->Read(ours);
        const std::vector<SurfaceWindow> surfaces = SurfaceWindows();
        std::vector<bool> now = CoveredSurfaces(surfaces, clients);
        for (std::size_t i = 0; i < now.size(); ++i) {
            // Without a compositor the server knows what is obscured, whatever the list says.
            if (!composited && visibility[i] == VisibilityFullyObscured) {
                now[i] = true;
            }
            if (options.screenSaver) {
                now[i] = false; // a screen saver's window is seen whenever it is mapped
            }
        }
        SayNeighbour(FindDesktopNeighbour(surfaces, clients));
        const bool changed = now != covered;
        covered = std::move(now);
        return changed;
    }

    void SayNeighbour(const std::optional<DesktopNeighbour>& n) {
        std::string line;
        if (n && n->surface < windows.size()) {
            const std::string& where = windows[n->surface]->Name();
            line = n->above
                       ? "wallpaper: the desktop window " + Hex(n->window) + " (desktop icons) lies over " +
                             where +
                             ", so the wallpaper cannot be seen there; turn off that program's own "
                             "desktop background or its desktop"
                       : "wallpaper: the desktop window " + Hex(n->window) + " (desktop icons) lies under " +
                             "the wallpaper on " + where + ", so its icons cannot be seen there";
        }
        if (!line.empty() && line != neighbourSaid) {
            HostLine(log, line);
        }
        neighbourSaid = line;
    }
};

X11Desktop::X11Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Desktop::~X11Desktop() {
    if (!impl_) {
        return;
    }
    impl_->windows.clear(); // before the context: GLX lets go of them first
    impl_->glx.reset();
}

Result<std::unique_ptr<X11Desktop>> X11Desktop::Open(const DesktopOptions& options, Log& log) {
    auto impl = std::make_unique<Impl>(log, options);
    auto display = X11Display::Open(options.display);
    if (!display) {
        return Failure(display.Error());
    }
    impl->display = std::move(*display);
    X11Display& d = *impl->display;
    if (!impl->OwnWindows()) {
        const Window target = options.root ? d.Root() : static_cast<Window>(*options.window);
        auto adopted = X11Surface::Adopt(
            d, target, options.root ? "root" : (options.screenSaver ? "screen-saver" : "window"));
        if (!adopted) {
            return Failure(adopted.Error());
        }
        auto glx = GlxContext::Create(d, (*adopted)->WindowVisual());
        if (!glx) {
            return Failure(glx.Error());
        }
        impl->glx = std::move(*glx);
        impl->windows.push_back(std::move(*adopted));
        impl->visibility.push_back(VisibilityUnobscured);
        impl->covered.push_back(false);
    } else {
        auto glx = GlxContext::Create(d, std::nullopt);
        if (!glx) {
            return Failure(glx.Error());
        }
        impl->glx = std::move(*glx);
        WatchMonitorChanges(d);
        impl->LayOut();
        if (impl->windows.empty()) {
            return Failure("no desktop window could be made on this display");
        }
    }
    impl->stacking = std::make_unique<X11Stacking>(d);
    if (!impl->glx->MakeCurrent(impl->windows.front()->Id())) {
        return Failure("GLX cannot draw on the wallpaper's window " + Hex(impl->windows.front()->Id()));
    }
    std::unique_ptr<X11Desktop> desktop(new X11Desktop(std::move(impl)));
    desktop->description_ = desktop->impl_->glx->Description();
    XSync(d.Get(), False);
    desktop->composited_ = d.CompositorRuns();
    desktop->impl_->Restack(desktop->composited_);
    desktop->impl_->errorsSeen = X11Display::ErrorsAbsorbed(); // the stacking's own, not ours
    desktop->Refresh();
    return desktop;
}

int X11Desktop::Fd() const {
    return impl_->display->Fd();
}

void X11Desktop::Refresh() {
    surfaces_.resize(impl_->windows.size());
    for (std::size_t i = 0; i < surfaces_.size(); ++i) {
        const X11Surface& w = *impl_->windows[i];
        surfaces_[i].name = w.Name();
        surfaces_[i].width = w.Rect().width;
        surfaces_[i].height = w.Rect().height;
        surfaces_[i].covered = impl_->covered[i];
    }
}

bool X11Desktop::TakeEvents() {
    Impl& m = *impl_;
    Display* d = m.display->Get();
    bool layout = false, restack = false, changed = false;
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (TakeMonitorChange(*m.display, e)) {
            layout = true;
            continue;
        }
        for (std::size_t i = 0; i < m.windows.size() && !m.lost; ++i) {
            X11Surface& w = *m.windows[i];
            if (e.type == ConfigureNotify && e.xconfigure.window == w.Id() && e.xconfigure.event == w.Id()) {
                changed = w.Configured(e.xconfigure) || changed;
            } else if (e.type == ReparentNotify && e.xreparent.window == w.Id() &&
                       e.xreparent.event == w.Id()) {
                w.Reparented();
            } else if (e.type == VisibilityNotify && e.xvisibility.window == w.Id()) {
                m.visibility[i] = e.xvisibility.state;
                restack = true;
            } else if (e.type == DestroyNotify && e.xdestroywindow.window == w.Id()) {
                // Told twice (its own structure, the root's substructure): the second finds a new id.
                m.Vanished(i);
                changed = true;
                restack = true;
            }
        }
        restack = restack || m.stacking->Concerns(e);
    }
    if (!m.lost && m.display->Lost()) {
        HostLine(m.log, "wallpaper: the X server closed the connection");
        m.lost = true;
    }
    if (!m.lost && m.LookAfterErrors()) {
        changed = restack = true;
    }
    if (m.lost) {
        return true;
    }
    if (layout) {
        m.LayOut();
        changed = true;
        restack = true;
    }
    if (restack) {
        composited_ = m.display->CompositorRuns();
        changed = m.Restack(composited_) || changed;
    }
    if (changed) {
        Refresh();
    }
    return changed;
}

bool X11Desktop::Lost() const {
    return impl_->lost;
}

bool X11Desktop::FlushAndPending() {
    return !impl_->lost && XPending(impl_->display->Get()) > 0;
}

bool X11Desktop::BindForDrawing(std::size_t i) {
    if (!impl_->glx->MakeCurrent(impl_->windows[i]->Id())) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, surfaces_[i].width, surfaces_[i].height);
    return true;
}

void X11Desktop::Present(std::size_t i) {
    impl_->glx->Swap(impl_->windows[i]->Id());
}

bool X11Desktop::BackBufferKept(std::size_t i) const {
    return impl_->glx->BackBufferKept(impl_->windows[i]->Id());
}

void X11Desktop::ReadBack(std::size_t i, Image& into) const {
    ReadBackBuffer(surfaces_[i].width, surfaces_[i].height, into);
}

void X11Desktop::ShowPaused(std::size_t i, const Image& frame) {
    impl_->windows[i]->ShowFrameAsBackground(frame);
    XFlush(impl_->display->Get());
}

void X11Desktop::Resume(std::size_t i) {
    impl_->windows[i]->DropBackground();
}

Result<void> X11Desktop::LeaveOnRoot(std::span<const Image* const> frames) {
    std::vector<PlacedFrame> placed;
    for (std::size_t i = 0; i < impl_->windows.size() && i < frames.size(); ++i) {
        placed.push_back({impl_->windows[i]->Rect(), frames[i]});
    }
    XSync(impl_->display->Get(), False);
    return SetRootBackground(impl_->options.display, placed);
}

} // namespace stardrift
