// WaylandOutput: one wl_output and what the wallpaper wants to know of it: its name (from
// wl_output 4 or xdg-output, "output-N" until one says) and whether output power says it is on.
// Owns the wl_output proxy and the xdg-output and power objects made for it; the surface on it
// is the desktop's (WaylandSurface), made and destroyed with this.
// Invariant: one thread; changes are flagged in *changed, never acted on inside the handlers.
#pragma once

#include "backends/wayland/WaylandDisplay.h"

#include <cstdint>
#include <string>

struct zxdg_output_v1;
struct zwlr_output_power_v1;

namespace stardrift {

class WaylandOutput {
public:
    // Takes over output; changed is set whenever the name or the power changes (the caller's,
    // outliving this).
    WaylandOutput(const OutputGlobal& output, int index, bool* changed);
    ~WaylandOutput();
    WaylandOutput(const WaylandOutput&) = delete;
    WaylandOutput& operator=(const WaylandOutput&) = delete;

    // Asks the managers (null: not offered) for the output's name and power; call again when a
    // manager appears later, each is asked once.
    void Attach(const WaylandGlobals& globals);

    std::uint32_t GlobalName() const { return globalName_; }
    wl_output* Proxy() const { return output_; }
    const std::string& Name() const { return name_; }
    bool PowerOn() const { return powerOn_; }

private:
    static const wl_output_listener kOutputListener;
    void SetName(const char* name);

    std::uint32_t globalName_;
    wl_output* output_;
    bool* changed_;
    std::string name_;
    bool powerOn_ = true;
    zxdg_output_v1* xdg_ = nullptr;
    zwlr_output_power_v1* power_ = nullptr;
};

} // namespace stardrift
