// WaylandDisplay: the connection to the compositor and its globals as they come and go. Binds
// the globals the wallpaper speaks (compositor, layer shell, xdg-output, foreign toplevels,
// output power) when offered, and queues each wl_output added and each global removed for the
// desktop to take after a dispatch, so no callback reaches into the desktop while it iterates.
// Owns the connection and the bound managers; the wl_outputs it hands over become the taker's.
// Invariant: one thread; the host's poll() does the waiting, Dispatch only reads what is there.
#pragma once

#include "platform/Result.h"

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_output_power_manager_v1;

namespace stardrift {

// The bound globals; null where the compositor offers none.
struct WaylandGlobals {
    wl_compositor* compositor = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zxdg_output_manager_v1* xdgOutputs = nullptr;
    zwlr_foreign_toplevel_manager_v1* toplevels = nullptr;
    zwlr_output_power_manager_v1* power = nullptr;
};

// A wl_output the registry announced: its global name and the bound proxy.
struct OutputGlobal {
    std::uint32_t name = 0;
    wl_output* output = nullptr;
};

class WaylandDisplay {
public:
    // Connects (name empty: $WAYLAND_DISPLAY) and reads the registry once through. The failure
    // names the display it could not reach.
    static Result<std::unique_ptr<WaylandDisplay>> Connect(const std::string& name);
    ~WaylandDisplay();
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    wl_display* Get() const { return display_; }
    int Fd() const { return wl_display_get_fd(display_); }
    const WaylandGlobals& Globals() const { return globals_; }

    // Sends the requests and waits for the compositor to answer all of them; false when the
    // connection is lost.
    bool Roundtrip();
    // Reads what has arrived without blocking and runs its handlers; false when the connection
    // is lost.
    bool Dispatch();
    // Sends what is buffered; true when events are queued already (Dispatch before waiting).
    bool FlushAndPending();

    // Outputs announced since the last call, in order; the caller owns them from now on.
    std::vector<OutputGlobal> TakeNewOutputs();
    // Global names removed since the last call.
    std::vector<std::uint32_t> TakeRemoved();
    // Whether outputs were added or globals removed since they were last taken.
    bool HasNews() const { return !newOutputs_.empty() || !removed_.empty(); }

private:
    WaylandDisplay() = default;
    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    WaylandGlobals globals_;
    std::vector<OutputGlobal> newOutputs_;
    std::vector<std::uint32_t> removed_;
};

} // namespace stardrift
