// The settings window as a user starts it, under Xvfb: `stardrift window` with a script opens
// the window as the settings activity, draws the stars, writes its shot from the window's own
// frame and closes at quit; the set-wallpaper button turns it into the preview. Judged by the exit
// status, the log and statistics of the shot (never exact pixels).
#include "tests/support/XvfbWindow.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace stardrift {
namespace {

class WindowXvfbTest : public XvfbWindowTest {
protected:
    // The share of the shot's pixels much brighter than the background: stars.
    double BrightShare(const std::string& name) {
        Result<Image> image = Shot(name);
        if (!image) {
            ADD_FAILURE() << image.Error();
            return 0.0;
        }
        std::size_t bright = 0;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const std::uint8_t* p = image->Pixel(x, y);
                bright += (p[0] + p[1] + p[2]) > 600 ? 1 : 0;
            }
        }
        return static_cast<double>(bright) / (static_cast<double>(image->width) * image->height);
    }
};

TEST_F(WindowXvfbTest, OpensAsTheSettingsActivityShowsTheStarsAndClosesAtQuit) {
    ASSERT_EQ(RunWindow("at 2 shot window.png\nat 2.5 quit\n"), 0) << log;
    EXPECT_NE(log.find("-----ACTIVITY:True"), std::string::npos) << log;
    EXPECT_NE(log.find("stardrift: window: rendering with "), std::string::npos) << log;
    EXPECT_NE(log.find("stardrift: wrote " + (dir / "window.png").string()), std::string::npos) << log;
    EXPECT_GT(BrightShare("window.png"), 0.0) << "a star set covers some pixels";
}

TEST_F(WindowXvfbTest, TheSetWallpaperButtonTurnsTheWindowIntoThePreview) {
    ASSERT_EQ(RunWindow("at 0.1 click openSettingsButton\nat 0.2 click setWallpaperButton\n"
                        "at 1 shot preview.png\nat 1.5 quit\n"),
              0)
        << log;
    const std::size_t activity = log.find("-----ACTIVITY:True");
    const std::size_t preview = log.find("-----PREVIEW:True");
    ASSERT_NE(activity, std::string::npos) << log;
    ASSERT_NE(preview, std::string::npos) << log;
    EXPECT_LT(activity, preview);
    EXPECT_GT(BrightShare("preview.png"), 0.0) << "the preview shows the scene";
}

TEST_F(WindowXvfbTest, ABadScriptLineStopsTheWindowBeforeItDrawsWithTheLineNamed) {
    EXPECT_EQ(RunWindow("at 0 click noSuchButton\n"), 2);
    EXPECT_NE(log.find("script line 1: "), std::string::npos) << log;
    EXPECT_NE(log.find("noSuchButton"), std::string::npos) << log;
}

} // namespace
} // namespace stardrift
