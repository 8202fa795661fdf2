// What the compositor's word makes of each output: an output switched off is unseen; a
// fullscreen window covers exactly the outputs it is on, unless minimised; a window that is not
// fullscreen covers nothing, however it lies.
#include "backends/wayland/OutputCover.h"

#include <gtest/gtest.h>

#include <vector>

namespace stardrift {
namespace {

constexpr std::uintptr_t kLeft = 0x10, kRight = 0x20;

ToplevelPlace Window(bool fullscreen, std::vector<std::uintptr_t> on, bool minimized = false) {
    ToplevelPlace p;
    p.fullscreen = fullscreen;
    p.minimized = minimized;
    p.outputs = std::move(on);
    return p;
}

struct CoverCase {
    const char* what;
    std::vector<OutputState> outputs;
    std::vector<ToplevelPlace> windows;
    std::vector<bool> covered;
};

TEST(OutputCover, FollowsPowerAndFullscreenWindowsPerOutput) {
    const std::vector<CoverCase> cases = {
        {"nothing open", {{kLeft, true}, {kRight, true}}, {}, {false, false}},
        {"a normal window on both",
         {{kLeft, true}, {kRight, true}},
         {Window(false, {kLeft, kRight})},
         {false, false}},
        {"fullscreen on the right", {{kLeft, true}, {kRight, true}}, {Window(true, {kRight})}, {false, true}},
        {"fullscreen but minimised",
         {{kLeft, true}, {kRight, true}},
         {Window(true, {kLeft}, true)},
         {false, false}},
        {"fullscreen over both",
         {{kLeft, true}, {kRight, true}},
         {Window(true, {kLeft, kRight})},
         {true, true}},
        {"fullscreen on an output that went", {{kLeft, true}}, {Window(true, {kRight})}, {false}},
        {"left switched off", {{kLeft, false}, {kRight, true}}, {Window(false, {kRight})}, {true, false}},
        {"one fullscreen, one normal",
         {{kLeft, true}, {kRight, true}},
         {Window(false, {kLeft}), Window(true, {kLeft})},
         {true, false}},
    };
    for (const CoverCase& c : cases) {
        EXPECT_EQ(CoveredOutputs(c.outputs, c.windows), c.covered) << c.what;
    }
}

} // namespace
} // namespace stardrift
