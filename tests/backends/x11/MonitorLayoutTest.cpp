// Where the wallpaper's surfaces go for the shapes of desktop RandR reports: monitors side by
// side, a rotated one, clones and a monitor inside a larger one, monitors partly off the screen
// or of no size, and no monitor at all.
#include "backends/x11/MonitorLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace stardrift {
namespace {

struct LayoutCase {
    const char* what;
    std::vector<MonitorInfo> monitors;
    int screenWidth, screenHeight;
    std::vector<SurfacePlace> expected;
};

TEST(MonitorLayout, GivesOneSurfacePerMonitorThatShowsPixelsOfItsOwn) {
    const LayoutCase cases[] = {
        {"two side by side, the primary second",
         {{"DP-1", {0, 0, 1920, 1080}, false}, {"HDMI-1", {1920, 0, 2560, 1440}, true}},
         4480,
         1440,
         {{"HDMI-1", {1920, 0, 2560, 1440}}, {"DP-1", {0, 0, 1920, 1080}}}},
        {"one rotated to portrait beside a landscape one",
         {{"eDP-1", {0, 0, 1920, 1080}, true}, {"DP-2", {1920, 0, 1080, 1920}, false}},
         3000,
         1920,
         {{"eDP-1", {0, 0, 1920, 1080}}, {"DP-2", {1920, 0, 1080, 1920}}}},
        {"two clones showing the same pixels: one surface, named after the primary",
         {{"HDMI-1", {0, 0, 1920, 1080}, false}, {"eDP-1", {0, 0, 1920, 1080}, true}},
         1920,
         1080,
         {{"eDP-1", {0, 0, 1920, 1080}}}},
        {"clones without a primary: the first names them",
         {{"VGA-1", {0, 0, 1024, 768}, false}, {"DP-1", {0, 0, 1024, 768}, false}},
         1024,
         768,
         {{"VGA-1", {0, 0, 1024, 768}}}},
        {"a smaller clone inside a larger monitor is shown by the larger",
         {{"DP-1", {0, 0, 1280, 720}, true}, {"HDMI-1", {0, 0, 1920, 1080}, false}},
         1920,
         1080,
         {{"HDMI-1", {0, 0, 1920, 1080}}}},
        {"partly off the screen: clipped; of no size: left out",
         {{"DP-1", {-100, 0, 1124, 768}, false}, {"DP-2", {1024, 0, 0, 0}, false}},
         1024,
         768,
         {{"DP-1", {0, 0, 1024, 768}}}},
        {"no monitor: the whole screen", {}, 1080, 2340, {{"screen", {0, 0, 1080, 2340}}}},
        {"only monitors off the screen: the whole screen",
         {{"DP-1", {5000, 0, 800, 600}, false}},
         1024,
         768,
         {{"screen", {0, 0, 1024, 768}}}},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(LayOutSurfaces(c.monitors, c.screenWidth, c.screenHeight), c.expected) << c.what;
    }
}

TEST(MonitorLayout, OverlappingMonitorsThatAreNotClonesEachKeepTheirSurface) {
    // Two monitors overlapping by a strip: each shows pixels the other does not.
    const std::vector<MonitorInfo> monitors = {{"A", {0, 0, 1000, 800}, false},
                                               {"B", {900, 0, 1000, 800}, false}};
    const std::vector<SurfacePlace> expected = {{"A", {0, 0, 1000, 800}}, {"B", {900, 0, 1000, 800}}};
    EXPECT_EQ(LayOutSurfaces(monitors, 1900, 800), expected);
}

} // namespace
} // namespace stardrift
