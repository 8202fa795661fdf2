// The settings window as a user starts it, under Xvfb: `stardrift window` with a script opens
// the window as the settings activity, draws the stars, writes its shot from the window's own
// frame and closes at quit; its background is the headless one, the right way up; the
// set-wallpaper button turns it into the preview, whose back button goes back (`stardrift preview`
// has none). The X server going away under the window or the preview ends it in its own line
// with the store closed and sound. Judged by the exit status, the log and statistics of the shot
// (never exact pixels).
#include "tests/support/ChildProcess.h"
#include "tests/support/StoreCheck.h"
#include "tests/support/XvfbWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    // The mean brightness (0..765) of the shot's rows [y0, y1) and columns [x0, x1).
    double Brightness(const std::string& name, int x0, int x1, int y0, int y1) {
        Result<Image> image = Shot(name);
        if (!image) {
            ADD_FAILURE() << image.Error();
            return 0.0;
        }
        double sum = 0.0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = image->Pixel(x, y);
                sum += p[0] + p[1] + p[2];
            }
        }
        return sum / (static_cast<double>(x1 - x0) * (y1 - y0));
    }
};

// Each channel's median over rows [top, bottom): the background's colour there, whatever stars
// cross the band.
std::array<int, 3> MedianColor(const Image& image, int top, int bottom) {
    std::array<int, 3> median{};
    std::vector<std::uint8_t> values;
    for (int c = 0; c < 3; ++c) {
        values.clear();
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width; ++x) {
                values.push_back(image.Pixel(x, y)[c]);
            }
        }
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        median[c] = values[values.size() / 2];
    }
    return median;
}

TEST_F(WindowXvfbTest, OpensAsTheSettingsActivityShowsTheStarsAndClosesAtQuit) {
    ASSERT_EQ(RunWindow("at 2 shot window.png\nat 2.5 quit\n"), 0) << log;
    EXPECT_NE(log.find("-----ACTIVITY:True"), std::string::npos) << log;
    EXPECT_NE(log.find("stardrift: window: rendering with "), std::string::npos) << log;
    EXPECT_NE(log.find("stardrift: wrote " + (dir / "window.png").string()), std::string::npos) << log;
    EXPECT_GT(BrightShare("window.png"), 0.0) << "a star set covers some pixels";
}

TEST_F(WindowXvfbTest, TheWindowAndThePreviewSayTheScenesLinesOnlyWithVerbose) {
    const struct {
        const char* command;
        const char* report; // the scene's line of the host's first report
    } hosts[] = {{"window", "-----ACTIVITY:True"}, {"preview", "-----PREVIEW:True"}};
    for (const auto& [command, report] : hosts) {
        for (const bool verbose : {false, true}) {
            SCOPED_TRACE(std::string(command) + (verbose ? " --verbose" : ""));
            std::vector<std::string> args = {command, "--size", "540x1170", "--prefs", PrefsPath()};
            if (verbose) {
                args.push_back("--verbose");
            }
            ASSERT_EQ(RunOnDisplay(args, "at 0.5 quit\n"), 0) << log;
            EXPECT_NE(log.find("stardrift: window: rendering with "), std::string::npos) << log;
            EXPECT_EQ(log.find(report) != std::string::npos, verbose) << log;
            EXPECT_EQ(log.find("CAMERA ||||") != std::string::npos, verbose) << log;
            if (!verbose) {
                std::istringstream lines(log);
                for (std::string line; std::getline(lines, line);) {
                    EXPECT_EQ(line.rfind("stardrift: ", 0), 0u) << "a line of the scene's own: " << line;
                }
            }
        }
    }
}

// A control is found in the window by its rectangle: --list-names gives the rectangles of the
// window's own layout, at the size it opens at, fitted to the display, or at --size.
TEST_F(WindowXvfbTest, ListNamesPrintsTheRectanglesOfTheWindowAsItOpens) {
    ASSERT_EQ(RunOnDisplay({"window", "--prefs", PrefsPath()}, "at 0.2 shot fitted.png\nat 0.3 quit\n"), 0)
        << log;
    const Result<Image> shot = ReadPng((dir / "fitted.png").string());
    ASSERT_TRUE(shot.Ok()) << shot.Error();
    const std::string size = std::to_string(shot->width) + "x" + std::to_string(shot->height);
    ASSERT_NE(size, "540x1170");

    std::string listed, expected;
    ASSERT_EQ(RunToolOnDisplay({"window", "--list-names", "--prefs", PrefsPath()}, listed), 0) << log;
    EXPECT_EQ(log, "") << "quiet without --verbose, and no window opened";
    ASSERT_EQ(
        RunTool({"headless", "--list-names", "--activity", "--size", size, "--prefs", PrefsPath()}, expected),
        0)
        << log;
    EXPECT_EQ(listed, expected) << "the settings activity at the window's own size, " << size;
    EXPECT_EQ(listed.rfind("element\tcanvas\tgroup\tshown\t0\t0\t" + std::to_string(shot->width) + "\t" +
                               std::to_string(shot->height) + "\n",
                           0),
              0u)
        << listed;

    ASSERT_EQ(
        RunToolOnDisplay({"window", "--list-names", "--size", "540x1170", "--prefs", PrefsPath()}, listed), 0)
        << log;
    ASSERT_EQ(
        RunTool({"headless", "--list-names", "--activity", "--size", "540x1170", "--prefs", PrefsPath()},
                expected),
        0);
    EXPECT_EQ(listed, expected) << "--size as the window takes it";
    ASSERT_EQ(RunTool({"window", "--list-names", "--size", "540x1170", "--prefs", PrefsPath()}, listed), 0)
        << log;
    EXPECT_EQ(listed, expected) << "a size given needs no display";

    // Without a display and a size there is nothing to fit the window to.
    EXPECT_EQ(RunTool({"window", "--list-names", "--prefs", PrefsPath()}, listed), 1);
    EXPECT_EQ(listed, "");
    EXPECT_NE(log.find("stardrift: window: --list-names: cannot open a window: "), std::string::npos) << log;
    EXPECT_NE(log.find("; expected a display to fit the window to, or --size WxH\n"), std::string::npos)
        << log;
}

// The window keeps its cached background in the window buffer's own layout (rows from the top), so
// a copy the wrong way round would show the glows swapped: each edge must match the headless one.
TEST_F(WindowXvfbTest, TheWindowsBackgroundIsTheHeadlessOneTheRightWayUp) {
    const std::string script = "at 1 shot frame.png\nat 1.5 quit\n";
    ASSERT_EQ(RunWindow(script), 0) << log;
    Result<Image> window = Shot("frame.png");
    ASSERT_TRUE(window) << window.Error();
    std::ofstream((dir / "headless.txt").string()) << script;
    std::filesystem::create_directories(dir / "headless");
    std::string out;
    ASSERT_EQ(RunTool({"headless", "--size", "540x1170", "--script", (dir / "headless.txt").string(), "--out",
                       (dir / "headless").string(), "--prefs", (dir / "headless.db").string()},
                      out),
              0)
        << log;
    Result<Image> headless = Shot("headless/frame.png");
    ASSERT_TRUE(headless) << headless.Error();

    constexpr int kBand = 12;
    const int h = window->height;
    const std::array<int, 3> top = MedianColor(*window, 0, kBand);
    const std::array<int, 3> bottom = MedianColor(*window, h - kBand, h);
    ASSERT_NE(top, bottom) << "the default colours glow differently at the two edges";
    const std::array<int, 3> headlessTop = MedianColor(*headless, 0, kBand);
    const std::array<int, 3> headlessBottom = MedianColor(*headless, h - kBand, h);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(top[c], headlessTop[c], 2) << "top edge, channel " << c;
        EXPECT_NEAR(bottom[c], headlessBottom[c], 2) << "bottom edge, channel " << c;
    }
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
    // A scripted window starts no desktop wallpaper; it says the one it would start, with its store,
    // before it shows the preview.
    const std::size_t wouldStart = log.find(
        "stardrift: window: would start the desktop wallpaper: " + std::string(STARDRIFT_EXECUTABLE) +
        " wallpaper --verbose --prefs " + PrefsPath() + "\n");
    ASSERT_NE(wouldStart, std::string::npos) << log;
    EXPECT_LT(wouldStart, log.find("stardrift: window: showing the wallpaper preview")) << log;
    EXPECT_FALSE(std::filesystem::exists(dir / "stardrift" / "wallpaper.log")) << "nothing was started";
}

// At 540 x 1170 (half the canvas) the back button is the pill at (20, 20), 123 x 56.
constexpr const char* kTapBack = "tap 84 48";

TEST_F(WindowXvfbTest, TheBackButtonOfThePreviewGoesBackToTheSettingsAsEscapeDoes) {
    ASSERT_EQ(RunWindow("at 0.1 click openSettingsButton\nat 0.2 click setWallpaperButton\n"
                        "at 1 shot preview.png\nat 1.2 " +
                        std::string(kTapBack) + "\nat 1.6 shot back.png\nat 2 quit\n"),
              0)
        << log;
    const std::size_t entered = log.find("-----PREVIEW:True");
    ASSERT_NE(entered, std::string::npos) << log;
    const std::size_t left = log.find("-----PREVIEW:False", entered);
    ASSERT_NE(left, std::string::npos) << "the tap leaves the preview\n" << log;
    EXPECT_NE(log.find("-----ACTIVITY:True", left), std::string::npos) << "then the settings report\n" << log;
    // The sky is the same across the top, so the dark pill shows against the middle of the top.
    EXPECT_LT(Brightness("preview.png", 30, 140, 30, 66), Brightness("preview.png", 215, 325, 30, 66) - 40.0)
        << "the preview shows the back button at the top left";
    EXPECT_GT(Brightness("back.png", 30, 140, 30, 66), Brightness("back.png", 215, 325, 30, 66) - 20.0)
        << "back in the settings, it has gone";
}

TEST_F(WindowXvfbTest, TheStandalonePreviewHasNoBackButtonAndATapThereReportsNothing) {
    ASSERT_EQ(RunOnDisplay({"preview", "--size", "540x1170", "--prefs", PrefsPath(), "--verbose"},
                           "at 0.5 " + std::string(kTapBack) + "\nat 1 shot preview.png\nat 1.5 quit\n"),
              0)
        << log;
    EXPECT_NE(log.find("-----PREVIEW:True"), std::string::npos) << log;
    EXPECT_EQ(log.find("-----PREVIEW:False"), std::string::npos) << log;
    EXPECT_EQ(log.find("-----ACTIVITY:True"), std::string::npos) << log;
    EXPECT_NE(log.find("stardrift: wrote "), std::string::npos) << "the tap did not close it\n" << log;
    EXPECT_GT(Brightness("preview.png", 30, 140, 30, 66), Brightness("preview.png", 215, 325, 30, 66) - 20.0)
        << "nothing drawn at the top left";
}

TEST_F(WindowXvfbTest, ABadScriptLineStopsTheWindowBeforeItDrawsWithTheLineNamed) {
    EXPECT_EQ(RunWindow("at 0 click noSuchButton\n"), 2);
    EXPECT_NE(log.find("script line 1: "), std::string::npos) << log;
    EXPECT_NE(log.find("noSuchButton"), std::string::npos) << log;
}

// A user's window, no script: it waits in SDL's event wait, which is where the loss finds it.
TEST_F(WindowXvfbTest, TheXServerGoingAwayEndsTheWindowInOneLineWithTheStoreClosedAndSound) {
    std::string out;
    ASSERT_EQ(RunTool({"settings", "set", "Fps", "2", "--prefs", PrefsPath()}, out), 0) << log;
    // Each host's first report comes once its store is open and the loss is watched for.
    const struct {
        const char* command;
        const char* ready;
    } hosts[] = {{"window", "-----ACTIVITY:True"}, {"preview", "-----PREVIEW:True"}};
    for (const auto& [command, ready] : hosts) {
        SCOPED_TRACE(command);
        if (display.Name().empty()) {
            ASSERT_TRUE(display.Start(OnPath("Xvfb"), (dir / "xvfb.txt").string()));
        }
        std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11",
                                        "HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()};
        for (const std::string& kept : KeptEnvironment()) {
            env.push_back(kept);
        }
        const std::filesystem::path errors = dir / (std::string(command) + ".txt");
        const pid_t window = testing::StartWithOutput(
            {STARDRIFT_EXECUTABLE, command, "--size", "540x1170", "--prefs", PrefsPath(), "--verbose"}, env,
            "/dev/null", errors.string());
        ASSERT_GT(window, 0);
        ASSERT_TRUE(testing::WaitForText(errors, ready, 1, window)) << testing::ReadAll(errors);
        display.Stop();
        const int status = testing::WaitForExit(window);
        const std::string said = testing::ReadAll(errors);
        EXPECT_EQ(status, 1) << said;
        EXPECT_NE(said.find("stardrift: window: the X server closed the connection\n"), std::string::npos)
            << said;
        // Before the check's own reading, which may leave a write-ahead log of its own.
        EXPECT_FALSE(std::filesystem::exists(PrefsPath() + "-wal")) << "the store was left open";
        EXPECT_EQ(testing::StoreIntegrity(PrefsPath()), "ok");
        ASSERT_EQ(RunTool({"settings", "get", "Fps", "--prefs", PrefsPath()}, out), 0) << log;
        EXPECT_EQ(out, "2\n");
    }
}

} // namespace
} // namespace stardrift
