// WaylandDisplay: see WaylandDisplay.h. The read follows libwayland's rule for a caller that
// polls the fd itself: prepare, read only what is there, dispatch.
#include "backends/wayland/WaylandDisplay.h"

#include "backends/wayland/LayerShellProtocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"
#include "wlr-output-power-management-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace stardrift {

namespace {

// Opens the connection, binds the wanted globals and moves events. The registry handlers run
// inside Roundtrip, which blocks, or Dispatch, which does not; they store managers in globals_ and
// queue outputs and removals until the Take methods empty the queues. A successful prepare_read
// has to be ended by a read or a cancel, and Dispatch and FlushAndPending both keep to that. A
// bind uses the lower of the offered and wanted versions, as asking for more than is offered is a
// protocol error: wl_output offered at 3 is bound at 3, offered at 5 it is bound at 4.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

} // namespace

Result<std::unique_ptr<WaylandDisplay>> WaylandDisplay::Connect(const std::string& name) {
    std::unique_ptr<WaylandDisplay> self(new WaylandDisplay());
    self->display_ = wl_display_connect(name.empty() ? nullptr : name.c_str());
    if (self->display_ == nullptr) {
        const char* env = std::getenv("WAYLAND_DISPLAY");
        // Repeats libwayland's own choice for the message: with no name given and the variable
        // unset, it reports wayland-0.
        const std::string which = !name.empty() ? name : (env != nullptr ? env : "wayland-0");
        return Failure("cannot connect to the Wayland display \"" + which + "\" (" + std::strerror(errno) +
                       ")");
    }
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static const wl_registry_listener listener = {&WaylandDisplay::OnGlobal, &WaylandDisplay::OnGlobalRemove};
    self->registry_ = wl_display_get_registry(self->display_);
    wl_registry_add_listener(self->registry_, &listener, self.get());
    // Globals arrive as events, so without this wait globals_ would still be empty when Connect
    // returns.
    if (!self->Roundtrip()) {
        return Failure("the Wayland display closed the connection while listing its globals");
    }
    return self;
}

// Also runs after a failed Connect, hence the null checks. Outputs nobody took are still owned
// here, and disconnecting comes last because the proxies belong to the connection.
WaylandDisplay::~WaylandDisplay() {
    for (const OutputGlobal& o : newOutputs_) {
        wl_output_destroy(o.output);
    }
    if (globals_.power != nullptr) {
        zwlr_output_power_manager_v1_destroy(globals_.power);
    }
    if (globals_.toplevels != nullptr) {
        zwlr_foreign_toplevel_manager_v1_destroy(globals_.toplevels);
    }
    if (globals_.xdgOutputs != nullptr) {
        zxdg_output_manager_v1_destroy(globals_.xdgOutputs);
    }
    if (globals_.layerShell != nullptr) {
        zwlr_layer_shell_v1_destroy(globals_.layerShell);
    }
    if (globals_.compositor != nullptr) {
        wl_compositor_destroy(globals_.compositor);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    if (display_ != nullptr) {
        wl_display_disconnect(display_);
    }
}

void WaylandDisplay::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                              std::uint32_t version) {
    auto* self = static_cast<WaylandDisplay*>(data);
    WaylandGlobals& g = self->globals_;
    const std::string_view is(interface);
    // The first offer of a manager is kept and a second one ignored, so no bound proxy is
    // overwritten and leaked.
    if (is == wl_compositor_interface.name && g.compositor == nullptr) {
        g.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is == zwlr_layer_shell_v1_interface.name && g.layerShell == nullptr) {
        g.layerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 1);
    } else if (is == zxdg_output_manager_v1_interface.name && g.xdgOutputs == nullptr) {
        g.xdgOutputs =
            Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
    } else if (is == zwlr_foreign_toplevel_manager_v1_interface.name && g.toplevels == nullptr) {
        g.toplevels = Bind<zwlr_foreign_toplevel_manager_v1>(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, version, 3);
    } else if (is == zwlr_output_power_manager_v1_interface.name && g.power == nullptr) {
        g.power = Bind<zwlr_output_power_manager_v1>(registry, name, &zwlr_output_power_manager_v1_interface,
                                                     version, 1);
    } else if (is == wl_output_interface.name) {
        // Outputs can be many, so each is queued together with its name, which is all that a later
        // removal will mention.
        self->newOutputs_.push_back(
            {name, Bind<wl_output>(registry, name, &wl_output_interface, version, 4)});
    }
}

// The event does not say what kind of global went, so every name is queued and the taker looks for
// its own.
void WaylandDisplay::OnGlobalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
    static_cast<WaylandDisplay*>(data)->removed_.push_back(name);
}

bool WaylandDisplay::Roundtrip() {
    return wl_display_roundtrip(display_) >= 0;
}

bool WaylandDisplay::Dispatch() {
    // prepare_read refuses while events are still queued, so they are dispatched until it
    // succeeds.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            return false;
        }
    }
    wl_display_flush(display_);
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    // The zero timeout keeps this from blocking. When data and a hangup come together, the data is
    // read first.
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0) {
        if (wl_display_read_events(display_) < 0) {
            return false;
        }
    } else {
        // The announced read must be withdrawn when there is nothing to read. A hangup without
        // data then means the connection is gone.
        wl_display_cancel_read(display_);
        if ((fd.revents & (POLLHUP | POLLERR)) != 0) {
            return false;
        }
    }
    // read_events only queues what it read; the handlers run here.
    return wl_display_dispatch_pending(display_) >= 0;
}

bool WaylandDisplay::FlushAndPending() {
    wl_display_flush(display_);
    // Used only as a question: a refusal means events already lie in the queue, where a poll on
    // the socket would not notice them.
    if (wl_display_prepare_read(display_) != 0) {
        return true;
    }
    wl_display_cancel_read(display_);
    return false;
}

std::vector<OutputGlobal> WaylandDisplay::TakeNewOutputs() {
    std::vector<OutputGlobal> taken;
    // The swap empties the queue as it hands it over, so the destructor does not destroy a taken
    // output again.
    taken.swap(newOutputs_);
    return taken;
}

std::vector<std::uint32_t> WaylandDisplay::TakeRemoved() {
    std::vector<std::uint32_t> taken;
    // Emptying the queue also clears HasNews, without which TakeEvents would refresh on every
    // turn.
    taken.swap(removed_);
    return taken;
}

} // namespace stardrift
