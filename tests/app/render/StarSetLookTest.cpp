// Each built-in star set, rendered headless as the video benchmark renders it (30 fps from the
// same start) at a quarter of a phone's size, looks as it did: at 2, 5 and 9 s its visible stars
// (bright blobs) and mean luminance stay within 5 % of the figures below. A renderer that draws
// less, cuts a glow short or loses a field shows here; a few blobs either way from rounding do not.
#include "app/hosts/GlFrameRenderer.h"
#include "app/hosts/HeadlessHost.h"
#include "backends/fake/FakeLog.h"
#include "backends/headless/FrameLook.h"
#include "backends/headless/Png.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace stardrift {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 1170;
constexpr double kTolerance = 0.05;                // of each figure
constexpr std::array<int, 3> kMoments = {2, 5, 9}; // seconds

struct SetLook {
    const char* name;
    int index;                   // StarsType
    std::array<FrameLook, 3> at; // at kMoments
    // The time zone the run sees, for a set whose look depends on the observer's place (the real
    // sky: its default place is the zone's); null leaves the machine's own.
    const char* zone = nullptr;
};

// Measured with the renderer that drew every star whole, before the sprites were trimmed to
// their reach and the fields culled by cells.
constexpr SetLook kLooks[] = {
    {"shell", 0, {{{102, 0.1157}, {117, 0.1161}, {111, 0.1161}}}},
    {"spiral", 1, {{{3167, 0.1466}, {1989, 0.1316}, {953, 0.1214}}}},
    {"clusters", 2, {{{559, 0.1181}, {813, 0.1200}, {748, 0.1201}}}},
    {"tunnel", 3, {{{592, 0.1182}, {629, 0.1184}, {732, 0.1191}}}},
    {"nebula", 4, {{{251, 0.1193}, {298, 0.1198}, {298, 0.1198}}}},
    {"deep-field", 5, {{{372, 0.1164}, {534, 0.1184}, {369, 0.1165}}}},
    {"milky-way", 6, {{{3468, 0.1448}, {2706, 0.1377}, {1469, 0.1250}}}},
    // Measured when the set was added, at Berlin's place (the zone's), the sky of 23:00 there.
    {"real-sky", 7, {{{273, 0.1272}, {270, 0.1512}, {234, 0.1277}}}, "Europe/Berlin"},
};

void PrintTo(const SetLook& set, std::ostream* os) {
    *os << set.name;
}

class StarSetLookTest : public ::testing::TestWithParam<SetLook> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stardrift-look-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Only the built-in sets: the user's own would shift the indices.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    FakeLog log;
};

TEST_P(StarSetLookTest, LooksAsItDidAtEachMoment) {
    const SetLook& set = GetParam();
    std::ofstream script(dir / "script.txt");
    script << "at 0 raise starsTypeEvent " << set.index << "\n";
    for (int s : kMoments) {
        script << "at " << s << " shot at" << s << ".png\n";
    }
    script.close();
    HeadlessOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.fps = 30.0;
    o.frames = kMoments.back() * 30 + 1;
    o.script = (dir / "script.txt").string();
    o.prefs = (dir / "prefs.db").string();
    o.outDir = dir.string();
    o.startUtcTicks = 1'798'063'200LL * 10'000'000LL; // 2026-12-23T22:00:00Z, as the benchmark starts
    std::optional<testing::ScopedEnv> zone;
    if (set.zone != nullptr) {
        zone.emplace("TZ", set.zone);
    }
    std::ostringstream out;
    if (RunHeadless(o, out, log, GlFrameRenderers(log)) != 0) {
        GTEST_SKIP() << "no offscreen GL here: " << (log.lines.empty() ? "" : log.lines.back());
    }
    for (std::size_t m = 0; m < kMoments.size(); ++m) {
        Result<Image> image = ReadPng((dir / ("at" + std::to_string(kMoments[m]) + ".png")).string());
        ASSERT_TRUE(image) << image.Error();
        const FrameLook look = LookOf(*image);
        const FrameLook& was = set.at[m];
        EXPECT_NEAR(look.blobs, was.blobs, std::max(1.0, kTolerance * was.blobs))
            << set.name << " at " << kMoments[m] << " s: visible stars";
        EXPECT_NEAR(look.luminance, was.luminance, kTolerance * was.luminance)
            << set.name << " at " << kMoments[m] << " s: mean luminance";
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltInSets, StarSetLookTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<SetLook>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace stardrift
