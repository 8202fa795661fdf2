// OutputCover: see OutputCover.h.
#include "backends/wayland/OutputCover.h"

#include <algorithm>

namespace stardrift {

// Each output is judged by itself: one that is off is covered whatever the windows say, and for
// the others a single fullscreen, unminimised toplevel listing the output's key is enough. Without
// toplevels only switched-off outputs are covered.
std::vector<bool> CoveredOutputs(std::span<const OutputState> outputs,
                                 std::span<const ToplevelPlace> toplevels) {
    std::vector<bool> covered(outputs.size(), false);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i].powerOn) {
            covered[i] = true;
            continue;
        }
        // A minimised window is not shown, fullscreen or not.
        covered[i] = std::any_of(toplevels.begin(), toplevels.end(), [&](const ToplevelPlace& t) {
            return t.fullscreen && !t.minimized &&
                   std::find(t.outputs.begin(), t.outputs.end(), outputs[i].key) != t.outputs.end();
        });
    }
    return covered;
}

} // namespace stardrift
