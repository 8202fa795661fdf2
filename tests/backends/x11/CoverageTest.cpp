// The desktop's pause rule over fake stacking lists: what lies above a surface's window covers
// it only where it is mapped and not minimised, a shaded window only with its title, a
// fullscreen window its whole monitor; under 2 % of a monitor left showing counts as covered;
// what lies below covers nothing; a window covers one monitor and not the other; an unlisted
// surface window (the root) lies under everything. And the desktop window of another program
// beside ours, above or below.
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
        {"two windows leaving a one-pixel column: nearly covered",
         {ours, oursRight, Window(1, {0, 0, 960, 1080}), Window(2, {961, 0, 959, 1080})},
         {true, false}},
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
    EXPECT_EQ(CoveredSurfaces(root, std::vector<ClientState>{Window(7, {0, 0, 1920, 1000})}),
              std::vector<bool>{false});
}

// Nearly covered counts as covered: under 2 % of a monitor showing is not drawn for. On a
// 1000 x 1000 monitor 2 % is 20 rows, so the edge falls on whole pixels.
TEST(Coverage, AMonitorWithUnderTwoPercentShowingCountsAsCovered) {
    const ScreenRect monitor{0, 0, 1000, 1000};
    const std::vector<SurfaceWindow> surfaces = {{monitor, kOurs}};
    const ClientState ours = Window(kOurs, monitor);
    struct Case {
        const char* what;
        std::vector<ScreenRect> above;
        long long visible;
        bool covered;
    };
    const Case cases[] = {
        {"fully covered", {monitor}, 0, true},
        {"a maximised window leaving a 6-pixel strip", {{0, 0, 1000, 994}}, 6000, true},
        {"just under 2 % (19 rows)", {{0, 0, 1000, 981}}, 19000, true},
        {"exactly 2 % (20 rows) is still drawn", {{0, 0, 1000, 980}}, 20000, false},
        {"half visible", {{0, 0, 500, 1000}}, 500000, false},
        {"nothing above", {}, 1000000, false},
        {"two overlapping windows leave a 1 % strip, counted once",
         {{0, 0, 600, 990}, {400, 0, 600, 990}},
         10000,
         true},
        {"a window reaching beyond the monitor counts only on it", {{-50, -50, 1100, 1044}}, 6000, true},
        {"a 2 % column on the left, a 1-pixel gap in the middle",
         {{20, 0, 480, 1000}, {501, 0, 499, 1000}},
         21000,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VisibleArea(monitor, c.above), c.visible) << c.what;
        EXPECT_EQ(CountsAsCovered(monitor, c.visible), c.covered) << c.what;
        std::vector<ClientState> stacking = {ours};
        for (std::size_t i = 0; i < c.above.size(); ++i) {
            stacking.push_back(Window(static_cast<WindowId>(i + 1), c.above[i]));
        }
        EXPECT_EQ(CoveredSurfaces(surfaces, stacking), std::vector<bool>{c.covered}) << c.what;
    }
    EXPECT_TRUE(CountsAsCovered({0, 0, 0, 0}, 0)) << "an empty monitor shows nothing";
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
