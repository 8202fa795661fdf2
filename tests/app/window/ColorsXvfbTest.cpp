// `stardrift colors` as a user starts it, under Xvfb: a script's drag on a converter slider moves
// it and the colour it edits, and leaves the gradients alone; a wallpaper command is refused
// before the window opens. Judged by the exit status, the log and statistics of regions of two
// shots (never exact pixels).
#include "tests/support/XvfbWindow.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace stardrift {
namespace {

class ColorsXvfbTest : public XvfbWindowTest {
protected:
    // The share of the pixels in the rectangle (x, y, width, height) whose colour differs between
    // two shots by more than a faint shade (a channel sum of 48).
    double ChangedShare(const std::string& a, const std::string& b, int x0, int y0, int w, int h) {
        Result<Image> first = ReadPng((dir / a).string());
        Result<Image> second = ReadPng((dir / b).string());
        if (!first || !second) {
            ADD_FAILURE() << (first ? second.Error() : first.Error());
            return 0.0;
        }
        EXPECT_EQ(first->width, 1280);
        EXPECT_EQ(first->height, 720);
        std::size_t changed = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const std::uint8_t* p = first->Pixel(x, y);
                const std::uint8_t* q = second->Pixel(x, y);
                changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48 ? 1 : 0;
            }
        }
        return static_cast<double>(changed) / (static_cast<double>(w) * h);
    }
};

// At 1280 x 720 the 1920 x 1080 canvas is drawn at two thirds: the converter's R slider spans x
// 160 to 453 at y 187, the sRGB swatch lies right of it, and the gradients fill the right half.
TEST_F(ColorsXvfbTest, ADragOnAConverterSliderMovesItAndTheSwatchButNotTheGradients) {
    ASSERT_EQ(RunOnDisplay({"colors", "--size", "1280x720"}, "at 0.1 shot before.png\n"
                                                             "at 0.2 drag 170 187 440 187 0.3\n"
                                                             "at 1 shot after.png\nat 1.1 quit\n"),
              0)
        << log;
    EXPECT_NE(log.find("stardrift: colors: rendering with "), std::string::npos) << log;
    EXPECT_GT(ChangedShare("before.png", "after.png", 150, 170, 310, 34), 0.05)
        << "the R row: handle and fill";
    EXPECT_GT(ChangedShare("before.png", "after.png", 480, 167, 120, 120), 0.5) << "the sRGB swatch";
    EXPECT_LT(ChangedShare("before.png", "after.png", 660, 60, 600, 640), 0.001) << "the gradients";
}

TEST_F(ColorsXvfbTest, AWallpaperCommandIsRefusedBeforeTheWindowOpens) {
    EXPECT_EQ(RunOnDisplay({"colors"}, "at 0 click openSettingsButton\n"), 2);
    EXPECT_NE(log.find("script line 1: colors takes tap, drag, shot and quit; found click"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("rendering with"), std::string::npos) << log;
}

} // namespace
} // namespace stardrift
