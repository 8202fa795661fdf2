// WaylandSurface: see WaylandSurface.h.
#include "backends/wayland/WaylandSurface.h"

#include "backends/wayland/LayerShellProtocol.h"

#include <wayland-egl.h>

#include <time.h>

namespace stardrift {

double WaitClockSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const wl_callback_listener WaylandSurface::kFrameListener = {
    .done =
        [](void* data, wl_callback* callback, std::uint32_t) {
            auto* self = static_cast<WaylandSurface*>(data);
            wl_callback_destroy(callback);
            self->frame_ = nullptr;
            self->waiting_ = false;
        },
};

Result<std::unique_ptr<WaylandSurface>> WaylandSurface::Create(const WaylandGlobals& globals, WaylandEgl& egl,
                                                               wl_output* output, WallpaperLayer layer,
                                                               bool* changed) {
    std::unique_ptr<WaylandSurface> self(new WaylandSurface(egl, changed));
    self->surface_ = wl_compositor_create_surface(globals.compositor);
    if (self->surface_ == nullptr) {
        return Failure("the compositor made no surface");
    }
    wl_region* empty = wl_compositor_create_region(globals.compositor);
    wl_surface_set_input_region(self->surface_, empty);
    wl_region_destroy(empty);
    self->layer_ = zwlr_layer_shell_v1_get_layer_surface(globals.layerShell, self->surface_, output,
                                                         layer == WallpaperLayer::Bottom
                                                             ? ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM
                                                             : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
                                                         "stardrift-wallpaper");
    zwlr_layer_surface_v1_set_anchor(
        self->layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(self->layer_, 0, 0); // 0 on both axes: the output's size
    zwlr_layer_surface_v1_set_exclusive_zone(self->layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(self->layer_, 0);
    static const zwlr_layer_surface_v1_listener listener = {
        .configure =
            [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
               std::uint32_t height) {
                static_cast<WaylandSurface*>(data)->Configure(layer, serial, width, height);
            },
        .closed =
            [](void* data, zwlr_layer_surface_v1*) {
                auto* self = static_cast<WaylandSurface*>(data);
                self->closed_ = true;
                *self->changed_ = true;
            },
    };
    zwlr_layer_surface_v1_add_listener(self->layer_, &listener, self.get());
    wl_surface_commit(self->surface_);
    return self;
}

WaylandSurface::~WaylandSurface() {
    if (frame_ != nullptr) {
        wl_callback_destroy(frame_);
    }
    if (eglSurface_ != EGL_NO_SURFACE) {
        egl_.DestroySurface(eglSurface_);
    }
    if (window_ != nullptr) {
        wl_egl_window_destroy(window_);
    }
    if (layer_ != nullptr) {
        zwlr_layer_surface_v1_destroy(layer_);
    }
    if (surface_ != nullptr) {
        wl_surface_destroy(surface_);
    }
}

void WaylandSurface::Configure(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                               std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (w <= 0 || h <= 0 || (w == width_ && h == height_ && window_ != nullptr)) {
        return;
    }
    width_ = w;
    height_ = h;
    if (window_ == nullptr) {
        window_ = wl_egl_window_create(surface_, w, h);
        eglSurface_ = egl_.CreateSurface(window_);
    } else {
        wl_egl_window_resize(window_, w, h, 0, 0);
    }
    *changed_ = true;
}

bool WaylandSurface::MakeCurrent() {
    return Ready() && egl_.MakeCurrent(eglSurface_);
}

void WaylandSurface::Present() {
    // EGL swaps only the current surface (GLX swaps any): the host may have drawn another since.
    if (!MakeCurrent()) {
        return;
    }
    if (frame_ == nullptr) {
        frame_ = wl_surface_frame(surface_);
        wl_callback_add_listener(frame_, &kFrameListener, this);
    }
    waiting_ = true;
    waitingSince_ = WaitClockSeconds();
    egl_.Swap(eglSurface_);
}

} // namespace stardrift
