// The desktop's pause rule over fake stacking lists: what lies above a surface's window covers
// it only where it is mapped and not minimised, a shaded window only with its title, a
// fullscreen window its whole monitor; what lies below covers nothing; a window covers one
// monitor and not the other; an unlisted surface window (the root) lies under everything. And
// the desktop window of another program beside ours, above or below.
#include "backends/x11/Coverage.h"

#include <gtest/gtest.h>

#include <vector>

namespace stardrift {
namespace {

constexpr WindowId kOurs = 0x100, kOursRight = 0x101;
const ScreenRect kLeft{0, 0, 1920, 1080}, kRight{1920, 0, 1920, 1080};

ClientState Window(WindowId id, ScreenRect frame) {
    ClientState c;
    c.id = id;
    c.frame = frame;
    c.titleHeight = 30;
    return c;
}

ClientState With(ClientState c, void (*change)(ClientState&)) {
    change(c);
    return c;
}

struct CoverCase {
    const char* what;
    std::vector<ClientState> stacking; // bottom to top
    std::vector<bool> expected;        // left, right
};

TEST(Coverage, SaysPerMonitorWhetherWhatLiesAboveCoversItWholly) {
    const std::vector<SurfaceWindow> surfaces = {{kLeft, kOurs}, {kRight, kOursRight}};
    const ClientState ours = Window(kOurs, kLeft), oursRight = Window(kOursRight, kRight);
    const ClientState maximisedLeft = Window(1, kLeft);
    const CoverCase cases[] = {
        {"nothing but ours", {ours, oursRight}, {false, false}},
        {"a maximised window on the left monitor", {ours, oursRight, maximisedLeft}, {true, false}},
        {"one window over both monitors", {ours, oursRight, Window(1, {0, 0, 3840, 1080})}, {true, true}},
        {"a small window", {ours, oursRight, Window(1, {100, 100, 800, 600})}, {false, false}},
        {"two windows tiling the left monitor",
         {ours, oursRight, Window(1, {0, 0, 960, 1080}), Window(2, {960, 0, 960, 1080})},
         {true, false}},
        {"two windows leaving a one-pixel column",
         {ours, oursRight, Window(1, {0, 0, 960, 1080}), Window(2, {961, 0, 959, 1080})},
         {false, false}},
        {"a maximised window minimised",
         {ours, oursRight, With(maximisedLeft, [](ClientState& c) { c.hidden = true; })},
         {false, false}},
        {"a maximised window unmapped (another desktop)",
         {ours, oursRight, With(maximisedLeft, [](ClientState& c) { c.mapped = false; })},
         {false, false}},
        {"a maximised window shaded to its title",
         {ours, oursRight, With(maximisedLeft, [](ClientState& c) { c.shaded = true; })},
         {false, false}},
        {"a shaded window over a window that leaves only its title strip",
         {ours, oursRight, Window(1, {0, 30, 1920, 1050}),
          With(maximisedLeft, [](ClientState& c) { c.shaded = true; })},
         {true, false}},
        {"a window below ours covers nothing", {maximisedLeft, ours, oursRight}, {false, false}},
        {"fullscreen before it has moved: its monitor, by its centre",
         {ours, oursRight,
          With(Window(1, {2000, 100, 400, 300}), [](ClientState& c) { c.fullscreen = true; })},
         {false, true}},
        {"a fullscreen window minimised covers nothing",
         {ours, oursRight,
          With(Window(1, kRight),
               [](ClientState& c) {
                   c.fullscreen = true;
                   c.hidden = true;
               })},
         {false, false}},
    };
    for (const CoverCase& c : cases) {
        EXPECT_EQ(CoveredSurfaces(surfaces, c.stacking), c.expected) << c.what;
    }
}

TEST(Coverage, ASurfaceWindowNotInTheListLiesUnderEveryClient) {
    // The root window, or a window given by id: the window manager lists neither.
    const std::vector<SurfaceWindow> root = {{{0, 0, 1920, 1080}, 0}};
    EXPECT_EQ(CoveredSurfaces(root, std::vector<ClientState>{}), std::vector<bool>{false});
    EXPECT_EQ(CoveredSurfaces(root, std::vector<ClientState>{Window(7, {0, 0, 1920, 1080})}),
              std::vector<bool>{true});
    EXPECT_EQ(CoveredSurfaces(root, std::vector<ClientState>{Window(7, {0, 0, 1920, 1079})}),
              std::vector<bool>{false});
}

TEST(Coverage, FindsAnotherProgramsDesktopWindowAboveOrBelowOurs) {
    const std::vector<SurfaceWindow> surfaces = {{kLeft, kOurs}, {kRight, kOursRight}};
    const ClientState ours = Window(kOurs, kLeft), oursRight = Window(kOursRight, kRight);
    const ClientState icons = With(Window(9, kRight), [](ClientState& c) { c.desktop = true; });
    const ClientState ourDesktop = With(ours, [](ClientState& c) { c.desktop = true; });
    struct Case {
        const char* what;
        std::vector<ClientState> stacking;
        std::optional<DesktopNeighbour> expected;
    };
    const Case cases[] = {
        {"only ours, typed as desktops", {ourDesktop, oursRight}, std::nullopt},
        {"icons above the right monitor", {ours, oursRight, icons}, DesktopNeighbour{9, 1, true}},
        {"icons below ours", {icons, ours, oursRight}, DesktopNeighbour{9, 1, false}},
        {"icons unmapped",
         {ours, oursRight, With(icons, [](ClientState& c) { c.mapped = false; })},
         std::nullopt},
        {"a normal window is no desktop", {ours, oursRight, Window(9, kRight)}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindDesktopNeighbour(surfaces, c.stacking), c.expected) << c.what;
    }
    // The icons above cover the monitor too: the wallpaper pauses there.
    EXPECT_EQ(CoveredSurfaces(surfaces, std::vector<ClientState>{ours, oursRight, icons}),
              (std::vector<bool>{false, true}));
}

} // namespace
} // namespace stardrift
