// WaylandOutput: see WaylandOutput.h. Every listener entry is filled for the versions bound: a
// missing one would crash libwayland when that event arrives.
#include "backends/wayland/WaylandOutput.h"

#include "wlr-output-power-management-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace stardrift {

namespace {

void Ignore() {}

} // namespace

const wl_output_listener WaylandOutput::kOutputListener = {
    .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   const char*, const char*, std::int32_t) { Ignore(); },
    .mode = [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) { Ignore(); },
    .done = [](void*, wl_output*) { Ignore(); },
    .scale = [](void*, wl_output*, std::int32_t) { Ignore(); },
    .name = [](void* data, wl_output*,
               const char* name) { static_cast<WaylandOutput*>(data)->SetName(name); },
    .description = [](void*, wl_output*, const char*) { Ignore(); },
};

WaylandOutput::WaylandOutput(const OutputGlobal& output, int index, bool* changed)
    : globalName_(output.name), output_(output.output), changed_(changed),
      name_("output-" + std::to_string(index + 1)) {
    wl_output_add_listener(output_, &kOutputListener, this);
}

WaylandOutput::~WaylandOutput() {
    if (power_ != nullptr) {
        zwlr_output_power_v1_destroy(power_);
    }
    if (xdg_ != nullptr) {
        zxdg_output_v1_destroy(xdg_);
    }
    if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output_);
    } else {
        wl_output_destroy(output_);
    }
}

void WaylandOutput::SetName(const char* name) {
    if (name_ != name) {
        name_ = name;
        *changed_ = true;
    }
}

void WaylandOutput::Attach(const WaylandGlobals& globals) {
    if (xdg_ == nullptr && globals.xdgOutputs != nullptr) {
        xdg_ = zxdg_output_manager_v1_get_xdg_output(globals.xdgOutputs, output_);
        static const zxdg_output_v1_listener listener = {
            .logical_position = [](void*, zxdg_output_v1*, std::int32_t, std::int32_t) { Ignore(); },
            .logical_size = [](void*, zxdg_output_v1*, std::int32_t, std::int32_t) { Ignore(); },
            .done = [](void*, zxdg_output_v1*) { Ignore(); },
            .name = [](void* data, zxdg_output_v1*,
                       const char* name) { static_cast<WaylandOutput*>(data)->SetName(name); },
            .description = [](void*, zxdg_output_v1*, const char*) { Ignore(); },
        };
        zxdg_output_v1_add_listener(xdg_, &listener, this);
    }
    if (power_ == nullptr && globals.power != nullptr) {
        power_ = zwlr_output_power_manager_v1_get_output_power(globals.power, output_);
        static const zwlr_output_power_v1_listener listener = {
            .mode =
                [](void* data, zwlr_output_power_v1*, std::uint32_t mode) {
                    auto* self = static_cast<WaylandOutput*>(data);
                    const bool on = mode == ZWLR_OUTPUT_POWER_V1_MODE_ON;
                    if (self->powerOn_ != on) {
                        self->powerOn_ = on;
                        *self->changed_ = true;
                    }
                },
            // Another client controls the power, or the output went: taken as on from now.
            .failed =
                [](void* data, zwlr_output_power_v1*) {
                    auto* self = static_cast<WaylandOutput*>(data);
                    if (!self->powerOn_) {
                        self->powerOn_ = true;
                        *self->changed_ = true;
                    }
                },
        };
        zwlr_output_power_v1_add_listener(power_, &listener, this);
    }
}

} // namespace stardrift
