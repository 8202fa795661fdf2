// OutputCover: which outputs nobody can see, from what the compositor says of them: an output
// switched off (output power), or one a fullscreen window lies on (foreign toplevels). Pure, so
// the rule is tested without a compositor; WaylandDesktop feeds it and adds the outputs whose
// frame callbacks stopped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace stardrift {

// An output as this rule sees it: a key (the output's proxy, as a number) and its power.
struct OutputState {
    std::uintptr_t key = 0;
    bool powerOn = true; // no output power manager: taken as on
};

// A toplevel window as the foreign-toplevel list last said it (its "done").
struct ToplevelPlace {
    bool fullscreen = false;
    bool minimized = false;
    std::vector<std::uintptr_t> outputs; // the keys of the outputs it is on
};

// One entry per output, in order: true when that output cannot be seen.
std::vector<bool> CoveredOutputs(std::span<const OutputState> outputs,
                                 std::span<const ToplevelPlace> toplevels);

} // namespace stardrift
