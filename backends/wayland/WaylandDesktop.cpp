// WaylandDesktop: see WaylandDesktop.h. The handlers only note that something changed; each
// TakeEvents works out once what that means (outputs in or out, sizes, what covers what), so a
// burst of events costs one look. Between such changes a turn touches each surface's wait in
// place and allocates nothing.
#include "backends/wayland/WaylandDesktop.h"

#include "backends/gl/BackBufferRead.h"
#include "backends/wayland/LayerChoice.h"
#include "backends/wayland/OutputCover.h"
#include "backends/wayland/WaylandDisplay.h"
#include "backends/wayland/WaylandEgl.h"
#include "backends/wayland/WaylandOutput.h"
#include "backends/wayland/WaylandSurface.h"
#include "backends/wayland/WaylandToplevels.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

namespace stardrift {

namespace {

// Keeps the list of drawable surfaces in step with the compositor. Open connects, makes a surface
// for each output and runs the first Refresh. After that TakeEvents dispatches, then rebuilds the
// list through Refresh when a handler set the shared changed flag or globals came or went, and
// otherwise updates the waits through FollowWaits. The host's index counts surfaces_, which leaves
// out outputs without a ready surface; outputOf_ maps it to Impl's parallel vectors, so an index
// holds only until the next Refresh.
std::uintptr_t Key(wl_output* output) {
    return reinterpret_cast<std::uintptr_t>(output);
}

// The waiting flag is left out on purpose: Present sets it with every frame, and comparing it
// would make Refresh report ordinary drawing as a change.
bool SameSurface(const DesktopSurface& a, const DesktopSurface& b) {
    return a.name == b.name && a.width == b.width && a.height == b.height && a.covered == b.covered;
}

} // namespace

struct WaylandDesktop::Impl {
    explicit Impl(Log& l) : log(l) {}
    Log& log;
    // Members are destroyed in reverse order, so when Open fails before a WaylandDesktop exists,
    // the surfaces still go before the outputs, the EGL context and the connection.
    std::unique_ptr<WaylandDisplay> display;
    std::unique_ptr<WaylandEgl> egl;
    WallpaperLayer layer = WallpaperLayer::Background;
    bool changed = false; // set by every handler whose news the next look must take in
    std::unique_ptr<WaylandToplevels> toplevels;
    // outputs[i]'s surface is surfaces[i]; null once the compositor closed it.
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    std::vector<std::unique_ptr<WaylandSurface>> surfaces;
    std::vector<bool> covered; // per output: off or under a fullscreen window
    // Only counts up, so an output added after a removal gets a number that no earlier one had.
    int outputsSeen = 0;

    // Both vectors grow together even when no surface could be made; the null entry keeps index i
    // meaning the same output in each.
    void AddOutputs() {
        for (const OutputGlobal& o : display->TakeNewOutputs()) {
            auto output = std::make_unique<WaylandOutput>(o, outputsSeen++, &changed);
            output->Attach(display->Globals());
            auto surface = WaylandSurface::Create(display->Globals(), *egl, o.output, layer, &changed);
            if (!surface) {
                HostLine(log, "wallpaper: no surface on a new output: " + surface.Error());
            }
            outputs.push_back(std::move(output));
            surfaces.push_back(surface ? std::move(*surface) : nullptr);
            changed = true;
        }
    }

    void RemoveOutputs() {
        for (const std::uint32_t name : display->TakeRemoved()) {
            // A removed name that belongs to no output, such as a manager's, matches nothing here
            // and is passed over.
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                if (outputs[i]->GlobalName() == name) {
                    surfaces.erase(surfaces.begin() + static_cast<std::ptrdiff_t>(i)); // before its output
                    outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                    break;
                }
            }
        }
        // A closed surface only empties its slot, since erasing it would shift the later surfaces
        // against their outputs.
        for (auto& s : surfaces) {
            if (s && s->Closed()) {
                s.reset();
            }
        }
    }

    // What covers each output, again from the compositor's last word.
    void FindCovered() {
        std::vector<OutputState> states;
        for (const auto& o : outputs) {
            states.push_back({Key(o->Proxy()), o->PowerOn()});
        }
        covered = CoveredOutputs(states, toplevels->Places());
    }
};

WaylandDesktop::WaylandDesktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The display is not reset here: it goes with impl_ after this body, because the proxies have to
// be destroyed while the connection is still open.
WaylandDesktop::~WaylandDesktop() {
    if (!impl_) {
        return;
    }
    impl_->surfaces.clear(); // their EGL surfaces go before the context
    impl_->egl.reset();
    impl_->toplevels.reset();
    impl_->outputs.clear();
}

Result<std::unique_ptr<WaylandDesktop>> WaylandDesktop::Open(const WaylandOptions& options, Log& log) {
    auto impl = std::make_unique<Impl>(log);
    // The layer is settled before connecting, so a bad override is reported whatever the
    // compositor offers.
    auto layer = ChooseLayer(std::getenv("STARDRIFT_WAYLAND_LAYER"), std::getenv("XDG_CURRENT_DESKTOP"));
    if (!layer) {
        return Failure(layer.Error());
    }
    impl->layer = *layer;
    auto display = WaylandDisplay::Connect(options.display);
    if (!display) {
        return Failure(display.Error());
    }
    impl->display = std::move(*display);
    const WaylandGlobals& g = impl->display->Globals();
    if (g.compositor == nullptr) {
        return Failure("the Wayland display offers no wl_compositor");
    }
    if (g.layerShell == nullptr) {
        return Failure(
            "this Wayland compositor has no layer shell (zwlr_layer_shell_v1; GNOME's has none), so "
            "nothing can lie under its windows; log in to an X11 session for a live wallpaper, or "
            "set a still frame as the background (a PNG from stardrift headless --script with a shot)");
    }
    auto egl = WaylandEgl::Create(impl->display->Get());
    if (!egl) {
        return Failure(egl.Error());
    }
    impl->egl = std::move(*egl);
    // The handlers are given the address of changed. Impl lives on the heap, so that address stays
    // valid when the unique_ptr moves into the desktop below.
    impl->toplevels = std::make_unique<WaylandToplevels>(g.toplevels, &impl->changed);
    impl->AddOutputs();
    // Names, power and toplevels answer the first round; the configures, the second.
    if (!impl->display->Roundtrip() || !impl->display->Roundtrip()) {
        return Failure("the Wayland compositor closed the connection while the surfaces were set up");
    }
    std::unique_ptr<WaylandDesktop> desktop(new WaylandDesktop(std::move(impl)));
    desktop->Refresh();
    if (desktop->surfaces_.empty()) {
        return Failure("the Wayland compositor configured no wallpaper surface (no output, or none of "
                       "the layer surfaces was given a size)");
    }
    // Binding the first surface shows already at startup, not at the first frame, whether the
    // context can be made current on it.
    if (!desktop->BindForDrawing(0)) {
        return Failure("EGL cannot draw on the wallpaper's surface on " + desktop->surfaces_[0].name);
    }
    desktop->description_ = desktop->impl_->egl->Description();
    HostLine(log, std::string("wallpaper: on Wayland, the ") + LayerName(desktop->impl_->layer) +
                      " layer of " + std::to_string(desktop->surfaces_.size()) + " output(s)");
    return desktop;
}

int WaylandDesktop::Fd() const {
    return impl_->display->Fd();
}

// Works out the surfaces again after a change; true when what the host sees changed.
bool WaylandDesktop::Refresh() {
    Impl& m = *impl_;
    // Cleared before the work, not after: an output added or removed below sets it again, and the
    // next TakeEvents then looks once more.
    m.changed = false;
    // Additions come before removals, so an output that came and went between two looks is already
    // in the list when its name is searched for. The other way round it would stay after its
    // removal was used up.
    m.AddOutputs();
    m.RemoveOutputs();
    m.FindCovered();
    for (const auto& o : m.outputs) {
        o->Attach(m.display->Globals()); // a manager announced late is asked now
    }
    std::vector<DesktopSurface> now;
    std::vector<std::size_t> outputOf;
    const double t = WaitClockSeconds();
    for (std::size_t i = 0; i < m.outputs.size(); ++i) {
        const WaylandSurface* s = m.surfaces[i].get();
        if (s == nullptr || !s->Ready()) {
            continue;
        }
        const bool stale = s->Waiting() && t - s->WaitingSince() > kStaleFrameSeconds;
        now.push_back({m.outputs[i]->Name(), s->Width(), s->Height(), m.covered[i] || stale, s->Waiting()});
        outputOf.push_back(i);
    }
    // The sizes are compared first because std::equal, given no end for surfaces_, would read past
    // it if the new list were longer.
    const bool differs =
        now.size() != surfaces_.size() || !std::equal(now.begin(), now.end(), surfaces_.begin(), SameSurface);
    surfaces_ = std::move(now);
    outputOf_ = std::move(outputOf);
    return differs;
}

// Between changes: each surface's wait, in place; true when one became stale or fresh again.
bool WaylandDesktop::FollowWaits() {
    Impl& m = *impl_;
    const double t = WaitClockSeconds();
    bool flipped = false;
    for (std::size_t i = 0; i < surfaces_.size(); ++i) {
        const std::size_t o = outputOf_[i];
        // Needs no null check: slots are emptied only by RemoveOutputs, inside Refresh, which then
        // rebuilds surfaces_ and outputOf_ without them.
        const WaylandSurface& s = *m.surfaces[o];
        const bool stale = s.Waiting() && t - s.WaitingSince() > kStaleFrameSeconds;
        const bool covered = m.covered[o] || stale;
        // Compared before the line below overwrites the old value.
        flipped = flipped || covered != surfaces_[i].covered;
        surfaces_[i].covered = covered;
        surfaces_[i].waiting = s.Waiting();
    }
    return flipped;
}

// The earliest moment at which a waiting surface would turn stale, or nothing when none can.
// Covered ones are skipped, as more waiting would not change them. With a wait since 10.0 the
// answer is 11.001; at exactly 11.0 the strict comparison in FollowWaits would still call the
// surface fresh.
std::optional<double> WaylandDesktop::RecheckAt() const {
    std::optional<double> at;
    for (std::size_t i = 0; i < surfaces_.size(); ++i) {
        if (surfaces_[i].waiting && !surfaces_[i].covered) {
            // A millisecond past the limit, so the look then finds it stale.
            const double stale = impl_->surfaces[outputOf_[i]]->WaitingSince() + kStaleFrameSeconds + 1e-3;
            at = at ? std::min(*at, stale) : stale;
        }
    }
    return at;
}

// A lost connection returns true once, so the host looks and finds Lost; later calls return false
// without touching the display.
bool WaylandDesktop::TakeEvents() {
    if (lost_) {
        return false;
    }
    if (!impl_->display->Dispatch()) {
        lost_ = true;
        HostLine(impl_->log, "wallpaper: the Wayland compositor closed the connection");
        return true;
    }
    // HasNews is asked as well because the registry handlers only fill the display's own queues
    // and do not set changed.
    if (impl_->changed || impl_->display->HasNews()) {
        return Refresh();
    }
    return FollowWaits();
}

bool WaylandDesktop::FlushAndPending() {
    return !lost_ && impl_->display->FlushAndPending();
}

bool WaylandDesktop::BindForDrawing(std::size_t i) {
    // The range is tested first, since outputOf_ may be read only for a valid index.
    if (i >= surfaces_.size() || !impl_->surfaces[outputOf_[i]]->MakeCurrent()) {
        return false;
    }
    // Framebuffer binding and viewport belong to the one context that all surfaces share, so they
    // are set again for each surface; otherwise the previous output's size would carry over.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, surfaces_[i].width, surfaces_[i].height);
    return true;
}

// The index is not checked here. Setting waiting at once lets RecheckAt count this frame before
// the next TakeEvents.
void WaylandDesktop::Present(std::size_t i) {
    impl_->surfaces[outputOf_[i]]->Present();
    surfaces_[i].waiting = true;
}

bool WaylandDesktop::BackBufferKept(std::size_t i) const {
    return i < surfaces_.size() && impl_->surfaces[outputOf_[i]]->BufferKept();
}

// The index gives only the size; the pixels come from whatever is current in GL, so BindForDrawing
// for the same surface must come first.
void WaylandDesktop::ReadBack(std::size_t i, Image& into) const {
    ReadBackBuffer(surfaces_[i].width, surfaces_[i].height, into);
}

} // namespace stardrift
