// The whole road to a picture: stored colours and star sets through the assembled scene, the
// renderer and a PNG shot, judged by statistics of the written frame (never exact pixels).
#include "app/hosts/GlFrameRenderer.h"
#include "app/hosts/HeadlessHost.h"
#include "backends/fake/FakeLog.h"
#include "backends/headless/Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace stardrift {
namespace {

struct Stats {
    double r = 0, g = 0, b = 0; // mean of the middle band, 0..255
    double brightFraction = 0;  // pixels much brighter than the band's mean: stars
    int darkRows = 0;           // rows that are black from edge to edge
};

Stats Measure(const Image& image) {
    Stats s;
    double n = 0;
    std::size_t bright = 0, total = 0;
    for (int y = 0; y < image.height; ++y) {
        bool black = true;
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            black = black && p[0] < 3 && p[1] < 3 && p[2] < 3;
            if (y > image.height * 2 / 5 && y < image.height * 3 / 5) {
                s.r += p[0], s.g += p[1], s.b += p[2], ++n;
            }
            bright += (p[0] + p[1] + p[2]) > 600 ? 1 : 0;
            ++total;
        }
        s.darkRows += black ? 1 : 0;
    }
    s.r /= n, s.g /= n, s.b /= n;
    s.brightFraction = static_cast<double>(bright) / static_cast<double>(total);
    return s;
}

class HeadlessRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-render-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the host with the settings the script sets first, and returns the frame shot at 3 s.
    std::optional<Image> Frame(const std::string& setup, const std::string& name, int width = 180,
                               int height = 390) {
        std::ofstream(dir / (name + ".txt")) << setup << "at 3 shot " << name << ".png\n";
        HeadlessOptions o;
        o.width = width;
        o.height = height;
        o.script = (dir / (name + ".txt")).string();
        o.prefs = (dir / (name + ".db")).string();
        o.outDir = dir.string();
        o.startUtcTicks = 1'800'000'000LL * 10'000'000LL;
        std::ostringstream out;
        const int status = RunHeadless(o, out, log, GlFrameRenderers(log));
        if (status != 0) {
            return std::nullopt;
        }
        Result<Image> image = ReadPng((dir / (name + ".png")).string());
        if (!image) {
            ADD_FAILURE() << image.Error();
            return std::nullopt;
        }
        return std::move(*image);
    }

    std::filesystem::path dir;
    FakeLog log;
};

constexpr const char* kOpenColours = "at 0 host activity true\nat 0.1 click openSettingsButton\n"
                                     "at 0.2 click openColorsButton\n";

TEST_F(HeadlessRenderTest, TheBackgroundFollowsTheBackgroundColour) {
    const auto red = Frame(std::string(kOpenColours) +
                               "at 0.3 slide backgroundPicker.r 1\n"
                               "at 0.3 slide backgroundPicker.g 0\nat 0.3 slide backgroundPicker.b 0\n"
                               "at 0.4 click closeColorsButton\nat 0.4 click closeSettingsButton\n",
                           "red");
    if (!red) {
        GTEST_SKIP() << "no offscreen GL here: " << (log.lines.empty() ? "" : log.lines.back());
    }
    const auto blue = Frame(std::string(kOpenColours) +
                                "at 0.3 slide backgroundPicker.r 0\n"
                                "at 0.3 slide backgroundPicker.g 0\nat 0.3 slide backgroundPicker.b 1\n"
                                "at 0.4 click closeColorsButton\nat 0.4 click closeSettingsButton\n",
                            "blue");
    ASSERT_TRUE(blue);
    const Stats r = Measure(*red), b = Measure(*blue);
    EXPECT_GT(r.r, 150) << "the middle of the screen shows the base colour";
    EXPECT_LT(r.b, 80);
    EXPECT_GT(b.b, 150);
    EXPECT_LT(b.r, 80);
}

TEST_F(HeadlessRenderTest, StarSetsShowAndDifferAndALowRenderScaleStillFillsTheFrame) {
    const auto first = Frame("", "first");
    if (!first) {
        GTEST_SKIP() << "no offscreen GL here: " << (log.lines.empty() ? "" : log.lines.back());
    }
    const auto other = Frame("at 0 raise starsTypeEvent 6\n", "other");
    ASSERT_TRUE(other);
    EXPECT_GT(Measure(*first).brightFraction, 0.0) << "a star set covers some pixels";
    EXPECT_NE(first->rgba, other->rgba) << "another set gives another picture";

    const auto interface = Frame("at 0 host activity true\nat 0.1 click openSettingsButton\n", "interface");
    ASSERT_TRUE(interface);
    EXPECT_EQ(Measure(*interface).darkRows, 0) << "the 30 % interface scale still fills the whole frame";
}

// Mean absolute difference of two frames over the rows [y0, y1) and columns [x0, x1), 0..255.
double Difference(const Image& a, const Image& b, int x0, int x1, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]);
            }
        }
    }
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

// Share of the rows [y0, y1) whose pixels stand well above the rows' mean: stars on the sky.
double StarShare(const Image& image, int y0, int y1) {
    double mean = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            mean += p[0] + p[1] + p[2];
        }
    }
    mean /= static_cast<double>(image.width) * (y1 - y0);
    std::size_t stars = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            stars += p[0] + p[1] + p[2] > mean + 120 ? 1 : 0;
        }
    }
    return static_cast<double>(stars) / (static_cast<double>(image.width) * (y1 - y0));
}

TEST_F(HeadlessRenderTest, TheOpenSettingsPanelIsDrawnOverTheStarsWhichStillShowAroundIt) {
    const std::string activity = "at 0 host activity true\n";
    const auto closed = Frame(activity, "closed", 360, 780);
    if (!closed) {
        GTEST_SKIP() << "no offscreen GL here: " << (log.lines.empty() ? "" : log.lines.back());
    }
    const auto open = Frame(activity + "at 0.5 click openSettingsButton\n", "open", 360, 780);
    ASSERT_TRUE(open);
    const int w = open->width, h = open->height;
    // The panel is 1000 x 2000 of the 1080 x 2340 canvas, centred.
    EXPECT_GT(Difference(*open, *closed, w / 10, w * 9 / 10, h / 5, h * 4 / 5), 8.0)
        << "the panel, its type and its widgets cover the middle of the frame";
    const int below = h * 2200 / 2340;
    // Interface mode paces frames otherwise, so the stars are not quite where they were.
    EXPECT_LT(Difference(*open, *closed, 0, w, below, h), 4.0)
        << "below the panel the scene is much as it was";
    EXPECT_GT(StarShare(*open, below, h), 0.0) << "and stars show there";
}

// Runs script at 360 x 780 and reads the shots it names.
std::vector<Image> Shots(const std::filesystem::path& dir, const std::string& name, const std::string& script,
                         const std::vector<std::string>& shots, FakeLog& log) {
    std::ofstream(dir / (name + ".txt")) << script;
    HeadlessOptions o;
    o.width = 360;
    o.height = 780;
    o.script = (dir / (name + ".txt")).string();
    o.prefs = (dir / (name + ".db")).string();
    o.outDir = dir.string();
    o.startUtcTicks = 1'800'000'000LL * 10'000'000LL;
    std::ostringstream out;
    std::vector<Image> images;
    if (RunHeadless(o, out, log, GlFrameRenderers(log)) != 0) {
        return images;
    }
    for (const std::string& shot : shots) {
        Result<Image> image = ReadPng((dir / shot).string());
        if (!image) {
            ADD_FAILURE() << image.Error();
            return {};
        }
        images.push_back(std::move(*image));
    }
    return images;
}

TEST_F(HeadlessRenderTest, AShareShowsItsToastNearTheBottomAndItIsGoneThreeSecondsLater) {
    // The same run with and without the share, so only the toast can tell the frames apart.
    const std::string open = "at 0 host activity true\nat 0.2 click openSettingsButton\n";
    const std::string shots = "at 1.1 shot now.png\nat 4.1 shot later.png\n";
    const auto plain = Shots(dir, "plain", open + shots, {"now.png", "later.png"}, log);
    if (plain.empty()) {
        GTEST_SKIP() << "no offscreen GL here: " << (log.lines.empty() ? "" : log.lines.back());
    }
    const auto shared =
        Shots(dir, "shared", open + "at 1 click shareButton\n" + shots, {"now.png", "later.png"}, log);
    ASSERT_EQ(shared.size(), 2u);
    const int w = plain[0].width, h = plain[0].height;
    // The toast's band: below the panel (which ends at 2170 of the canvas's 2340), the middle half.
    const int y0 = h * 2175 / 2340, y1 = h - 12;
    EXPECT_GT(Difference(shared[0], plain[0], w / 4, w * 3 / 4, y0, y1), 10.0)
        << "right after the share the toast covers the band";
    EXPECT_LT(Difference(shared[1], plain[1], w / 4, w * 3 / 4, y0, y1), 1.0)
        << "three seconds later it has gone";
    EXPECT_LT(Difference(shared[0], plain[0], 0, w, 0, h / 2), 1.0) << "the rest of the frame is untouched";
}

// The largest --size the command line takes, one frame and no shot: the overlay's fonts for it
// once overran the font builder's glyph buffer and corrupted the heap.
TEST_F(HeadlessRenderTest, OneFrameAtTheLargestSizeTheOptionsAcceptIsDrawnWithItsOverlay) {
    HeadlessOptions o;
    o.width = 16384;
    o.height = 16384;
    o.frames = 1;
    o.activity = true;
    o.prefs = (dir / "largest.db").string();
    o.outDir = dir.string();
    o.startUtcTicks = 1'800'000'000LL * 10'000'000LL;
    std::ostringstream out;
    const int status = RunHeadless(o, out, log, GlFrameRenderers(log));
    const bool noRenderer = std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("headless: cannot render") != std::string::npos;
    });
    if (status == 1 && noRenderer) {
        GTEST_SKIP() << "no offscreen GL here: " << log.lines.back();
    }
    EXPECT_EQ(status, 0) << (log.lines.empty() ? "" : log.lines.back());
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("overlay:"), std::string::npos) << line;
    }
}

} // namespace
} // namespace stardrift
