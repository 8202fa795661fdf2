// WaylandToplevels: the compositor's list of toplevel windows (wlr foreign-toplevel
// management), kept as each window's last complete state: fullscreen or not, minimised or not,
// and the outputs it is on. What that covers is OutputCover's rule. Owns the handles; the
// manager stays the display's.
// Invariant: one thread; a window's state counts from its "done", never half-way.
#pragma once

#include "backends/wayland/OutputCover.h"

#include <memory>
#include <vector>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace stardrift {

class WaylandToplevels {
public:
    // manager: the display's (null: no list offered, nothing is ever covered by a window).
    // changed is set whenever a window's complete state changes or it closes.
    WaylandToplevels(zwlr_foreign_toplevel_manager_v1* manager, bool* changed);
    ~WaylandToplevels();
    WaylandToplevels(const WaylandToplevels&) = delete;
    WaylandToplevels& operator=(const WaylandToplevels&) = delete;

    // The complete states of the windows open now.
    std::vector<ToplevelPlace> Places() const;

    struct Handle {
        WaylandToplevels* owner = nullptr;
        zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
        ToplevelPlace pending; // as the events since the last done say
        ToplevelPlace done;
    };

private:
    static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                           zwlr_foreign_toplevel_handle_v1* handle);
    void Close(Handle* handle);

    bool* changed_;
    std::vector<std::unique_ptr<Handle>> handles_;
};

} // namespace stardrift
