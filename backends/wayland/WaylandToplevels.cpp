// WaylandToplevels: see WaylandToplevels.h.
#include "backends/wayland/WaylandToplevels.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <algorithm>

namespace stardrift {

namespace {

using Handle = WaylandToplevels::Handle;

std::uintptr_t Key(wl_output* output) {
    return reinterpret_cast<std::uintptr_t>(output);
}

bool SamePlace(const ToplevelPlace& a, const ToplevelPlace& b) {
    return a.fullscreen == b.fullscreen && a.minimized == b.minimized && a.outputs == b.outputs;
}

void Ignore() {}

} // namespace

WaylandToplevels::WaylandToplevels(zwlr_foreign_toplevel_manager_v1* manager, bool* changed)
    : changed_(changed) {
    if (manager == nullptr) {
        return;
    }
    static const zwlr_foreign_toplevel_manager_v1_listener listener = {
        .toplevel = &WaylandToplevels::OnToplevel,
        .finished = [](void*, zwlr_foreign_toplevel_manager_v1*) { Ignore(); },
    };
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &listener, this);
}

WaylandToplevels::~WaylandToplevels() {
    for (const auto& h : handles_) {
        zwlr_foreign_toplevel_handle_v1_destroy(h->proxy);
    }
}

std::vector<ToplevelPlace> WaylandToplevels::Places() const {
    std::vector<ToplevelPlace> places;
    for (const auto& h : handles_) {
        places.push_back(h->done);
    }
    return places;
}

void WaylandToplevels::Close(Handle* handle) {
    const bool mattered = handle->done.fullscreen;
    zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
    std::erase_if(handles_, [&](const auto& h) { return h.get() == handle; });
    if (mattered) {
        *changed_ = true;
    }
}

void WaylandToplevels::OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                  zwlr_foreign_toplevel_handle_v1* proxy) {
    auto* self = static_cast<WaylandToplevels*>(data);
    static const zwlr_foreign_toplevel_handle_v1_listener listener = {
        .title = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) { Ignore(); },
        .app_id = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) { Ignore(); },
        .output_enter =
            [](void* h, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
                auto& outputs = static_cast<Handle*>(h)->pending.outputs;
                if (std::find(outputs.begin(), outputs.end(), Key(output)) == outputs.end()) {
                    outputs.push_back(Key(output));
                }
            },
        .output_leave =
            [](void* h, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
                std::erase(static_cast<Handle*>(h)->pending.outputs, Key(output));
            },
        .state =
            [](void* h, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
                ToplevelPlace& p = static_cast<Handle*>(h)->pending;
                p.fullscreen = false;
                p.minimized = false;
                const auto* s = static_cast<const std::uint32_t*>(states->data);
                for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
                    p.fullscreen = p.fullscreen || s[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN;
                    p.minimized = p.minimized || s[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
                }
            },
        .done =
            [](void* h, zwlr_foreign_toplevel_handle_v1*) {
                Handle* handle = static_cast<Handle*>(h);
                if (!SamePlace(handle->pending, handle->done)) {
                    // Only a fullscreen window covers anything: the others' moves change nothing.
                    if (handle->pending.fullscreen || handle->done.fullscreen) {
                        *handle->owner->changed_ = true;
                    }
                    handle->done = handle->pending;
                }
            },
        .closed =
            [](void* h, zwlr_foreign_toplevel_handle_v1*) {
                static_cast<Handle*>(h)->owner->Close(static_cast<Handle*>(h));
            },
        .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) { Ignore(); },
    };
    auto handle = std::make_unique<Handle>();
    handle->owner = self;
    handle->proxy = proxy;
    zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &listener, handle.get());
    self->handles_.push_back(std::move(handle));
}

} // namespace stardrift
