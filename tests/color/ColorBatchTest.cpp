// The batch forms against the one-value forms, for every kernel table this processor can run: the
// tolerances are the batch contract (1e-4 in Lab units, dE and hue arc C*dh in radians; 2e-5 in sRGB
// channels), the inputs cover in-gamut and out-of-gamut colours, the tails of every block size, and
// the public span API with its length check. Also: no operation allocates.
#include "color/ColorBatch.h"
#include "color/ColorPlus.h"
#include "tests/color/ColorTestSupport.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using color_batch::Kernels;

constexpr float kLabTolerance = 1e-4f;
constexpr float kRgbTolerance = 2e-5f;
constexpr double kDegToRad = std::numbers::pi / 180.0;

const float* F(const void* p) {
    return static_cast<const float*>(p);
}
float* F(void* p) {
    return static_cast<float*>(p);
}

// Colours over and beyond the gamut: a grid with channels from -0.1 to 1.2 (both segments of the
// transfer curve and the unclamped ends), then random ones.
std::vector<Color> TestColors() {
    std::vector<Color> out;
    const int steps = 27;
    for (int r = 0; r < steps; ++r) {
        for (int g = 0; g < steps; ++g) {
            for (int b = 0; b < steps; ++b) {
                auto at = [&](int i) { return -0.1f + 1.3f * static_cast<float>(i) / (steps - 1); };
                out.push_back(Color{at(r), at(g), at(b), 0.25f});
            }
        }
    }
    // Around the transfer curve's knee and at zero, where the two segments meet.
    for (float c : {0.0f, -0.0f, 0.04045f, 0.040451f, 0.04044f, 1.0f, 0.5f}) {
        out.push_back(Color{c, c, c, 1.0f});
        out.push_back(Color{c, 0.5f, 1.0f - c, 1.0f});
    }
    std::mt19937 rng(20240517);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 20000; ++i) {
        out.push_back(Color{unit(rng), unit(rng), unit(rng), unit(rng)});
    }
    return out;
}

std::vector<Lab> TestLabs() {
    std::vector<Lab> out;
    for (const Color& c : TestColors()) {
        out.push_back(ColorPlus::ToLab(c));
    }
    // Random colours up to chroma 130, about the reach of sRGB (blue is 134). Beyond that one ulp of a
    // hue angle (3e-5 degrees near 300) moves a large dE by more than 1e-4: the one-value form's own
    // rounding noise, which no second evaluation can match to the bit.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> l(-5.0f, 110.0f), chroma(0.0f, 130.0f), hue(0.0f, 6.2831853f);
    for (int i = 0; i < 20000; ++i) {
        const float c = chroma(rng), h = hue(rng);
        out.push_back(Lab{l(rng), c * std::cos(h), c * std::sin(h)});
    }
    for (Lab special :
         {Lab{0, 0, 0}, Lab{50, -0.0f, 0}, Lab{50, -0.0f, -0.0f}, Lab{50, 0, -0.0f}, Lab{50, -10, 0},
          Lab{50, 0, -5}, Lab{50, 1e-20f, -1e-20f}, Lab{100, 0, 0}, Lab{8, 0, 0}}) {
        out.push_back(special);
    }
    return out;
}

std::vector<Lch> TestLchs() {
    std::vector<Lch> out;
    for (const Lab& lab : TestLabs()) {
        out.push_back(ColorPlus::ToLch(lab));
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> l(0.0f, 100.0f), c(0.0f, 140.0f), h(-1000.0f, 1000.0f);
    for (int i = 0; i < 5000; ++i) {
        out.push_back(Lch{l(rng), c(rng), h(rng)});
    }
    // Far beyond one turn, and past the range the kernels reduce themselves.
    for (float hue : {-720.0f, 3600.5f, 1e5f, -2.5e6f, 1e9f, 360.0f, -0.0f}) {
        out.push_back(Lch{60.0f, 40.0f, hue});
    }
    return out;
}

std::vector<const Kernels*> KernelTables() {
    std::vector<const Kernels*> out{&color_batch::PortableKernels()};
    if (const Kernels* avx2 = color_batch::Avx2Kernels()) {
        out.push_back(avx2);
    }
    return out;
}

// The worst deviation seen, with the input that produced it, for a readable failure.
struct Worst {
    double error = 0.0;
    std::string where;
    void Note(double e, const std::string& at) {
        if (!(e <= error)) { // NaN counts as worst
            error = e;
            where = at;
        }
    }
};

// Nine significant digits: enough to rebuild the exact float input from a failure message.
std::string Exact(const Lab& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Lab{%.9g, %.9g, %.9g}", v.l, v.a, v.b);
    return buf;
}
std::string Exact(const Lch& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Lch{%.9g, %.9g, %.9g}", v.l, v.c, v.h);
    return buf;
}
std::string Exact(const Color& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Color{%.9g, %.9g, %.9g}", v.r, v.g, v.b);
    return buf;
}

double HueArc(const Lch& expected, const Lch& actual) {
    return expected.c * HueDistance(expected.h, actual.h) * kDegToRad;
}

class ColorBatchTest : public ::testing::TestWithParam<const Kernels*> {};

TEST_P(ColorBatchTest, RgbToLabAndLchAgreeWithOneValueForms) {
    const Kernels& k = *GetParam();
    const std::vector<Color> in = TestColors();
    std::vector<Lab> lab(in.size());
    std::vector<Lch> lch(in.size());
    k.toLab(F(in.data()), F(lab.data()), in.size());
    k.toLchFromRgb(F(in.data()), F(lch.data()), in.size());
    Worst labErr, lchErr, hueErr;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Lab e = ColorPlus::ToLab(in[i]);
        labErr.Note(std::fmax(std::fabs(e.l - lab[i].l),
                              std::fmax(std::fabs(e.a - lab[i].a), std::fabs(e.b - lab[i].b))),
                    Exact(in[i]));
        const Lch el = ColorPlus::ToLch(in[i]);
        lchErr.Note(std::fmax(std::fabs(el.l - lch[i].l), std::fabs(el.c - lch[i].c)), Exact(in[i]));
        hueErr.Note(HueArc(el, lch[i]), Exact(in[i]));
    }
    EXPECT_LE(labErr.error, kLabTolerance) << labErr.where;
    EXPECT_LE(lchErr.error, kLabTolerance) << lchErr.where;
    EXPECT_LE(hueErr.error, kLabTolerance) << hueErr.where;
    RecordProperty("max_lab_error", std::to_string(labErr.error));
}

TEST_P(ColorBatchTest, LabToLchAgreesWithOneValueForm) {
    const Kernels& k = *GetParam();
    const std::vector<Lab> in = TestLabs();
    std::vector<Lch> out(in.size());
    k.toLchFromLab(F(in.data()), F(out.data()), in.size());
    Worst lc, hue;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Lch e = ColorPlus::ToLch(in[i]);
        EXPECT_EQ(out[i].l, in[i].l); // passes through untouched
        lc.Note(std::fabs(e.c - out[i].c), Exact(in[i]));
        hue.Note(HueArc(e, out[i]), Exact(in[i]));
        // Produced hues stay in [0, 360] like the one-value form's.
        EXPECT_TRUE(out[i].h >= 0.0f && out[i].h <= 360.0f)
            << ::testing::PrintToString(in[i]) << " -> " << out[i].h;
    }
    EXPECT_LE(lc.error, kLabTolerance) << lc.where;
    EXPECT_LE(hue.error, kLabTolerance) << hue.where;
}

TEST_P(ColorBatchTest, LabAndLchToRgbAgreeWithOneValueForms) {
    const Kernels& k = *GetParam();
    const std::vector<Lab> labs = TestLabs();
    const std::vector<Lch> lchs = TestLchs();
    std::vector<Color> fromLab(labs.size()), fromLch(lchs.size());
    k.toRgbFromLab(F(labs.data()), F(fromLab.data()), labs.size());
    k.toRgbFromLch(F(lchs.data()), F(fromLch.data()), lchs.size());
    auto channelError = [](Color e, Color a) {
        // Relative beyond 1: far out of gamut the channels grow like L^3 and only their digits count.
        auto one = [](float x, float y) { return std::fabs(x - y) / std::fmax(1.0f, std::fabs(x)); };
        return std::fmax(one(e.r, a.r), std::fmax(one(e.g, a.g), one(e.b, a.b)));
    };
    Worst lab, lch;
    for (std::size_t i = 0; i < labs.size(); ++i) {
        lab.Note(channelError(ColorPlus::ToRgb(labs[i]), fromLab[i]), Exact(labs[i]));
        EXPECT_EQ(fromLab[i].a, 1.0f);
    }
    for (std::size_t i = 0; i < lchs.size(); ++i) {
        lch.Note(channelError(ColorPlus::ToRgb(lchs[i]), fromLch[i]), Exact(lchs[i]));
        EXPECT_EQ(fromLch[i].a, 1.0f);
    }
    EXPECT_LE(lab.error, kRgbTolerance) << lab.where;
    EXPECT_LE(lch.error, kRgbTolerance) << lch.where;
}

// Whether a pair lies within 1e-3 degrees of one of CIEDE2000's branch points (hues 180 apart, the
// 0/360 wrap of a hue or of the mean hue), where either side of the branch is right.
bool NearBranchPoint(Lab p, Lab q) {
    auto huePrime = [](Lab x, float g) {
        const float ap = x.a + g * (x.a * 0.5f);
        return std::fmod(std::atan2(x.b, ap) * 57.29578f + 360.0f, 360.0f);
    };
    const float cavg = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) * 0.5f;
    const float c7 = std::pow(cavg, 7.0f);
    const float g = 1.0f - std::sqrt(c7 / (c7 + 6103515625.0f));
    const float h1 = huePrime(p, g), h2 = huePrime(q, g);
    const float eps = 1e-3f;
    return std::fabs(std::fabs(h1 - h2) - 180.0f) < eps || std::fabs(h1 + h2 - 360.0f) < eps || h1 < eps ||
           h2 < eps || h1 > 360.0f - eps || h2 > 360.0f - eps;
}

TEST_P(ColorBatchTest, ColorDifferenceAgreesWithOneValueForm) {
    const Kernels& k = *GetParam();
    const std::vector<Lab> labs = TestLabs();
    std::vector<Lab> a, b;
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::size_t> pick(0, labs.size() - 1);
    std::uniform_real_distribution<float> nudge(-3.0f, 3.0f);
    for (std::size_t i = 0; i < labs.size(); ++i) {
        a.push_back(labs[i]);
        b.push_back(labs[pick(rng)]); // far apart
        a.push_back(labs[i]);
        b.push_back(Lab{labs[i].l + nudge(rng), labs[i].a + nudge(rng), labs[i].b + nudge(rng)}); // close
        a.push_back(labs[i]);
        b.push_back(labs[i]); // equal: exactly 0
    }
    std::vector<float> out(a.size());
    k.colorDifference(F(a.data()), F(b.data()), out.data(), a.size());
    Worst err;
    int skipped = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) {
            EXPECT_EQ(out[i], 0.0f) << ::testing::PrintToString(a[i]);
            continue;
        }
        if (NearBranchPoint(a[i], b[i])) {
            ++skipped;
            continue;
        }
        err.Note(std::fabs(ColorPlus::ColorDifference(a[i], b[i]) - out[i]), Exact(a[i]) + " " + Exact(b[i]));
    }
    EXPECT_LE(err.error, kLabTolerance) << err.where;
    EXPECT_LT(skipped, static_cast<int>(a.size() / 1000)) << "the branch-point exclusion hides too much";
}

// Every length from empty to a few blocks, at every offset: tails go through their own path.
TEST_P(ColorBatchTest, EveryLengthAndOffsetGivesTheSameResults) {
    const Kernels& k = *GetParam();
    const std::vector<Color> colors = TestColors();
    const std::vector<Lab> labs = TestLabs();
    for (std::size_t n = 0; n <= 19; ++n) {
        for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
            std::vector<Lab> lab(n + 2, Lab{-1, -1, -1});
            k.toLab(F(colors.data() + offset), F(lab.data()), n);
            std::vector<float> dE(n + 2, -1.0f);
            k.colorDifference(F(labs.data() + offset), F(labs.data() + 100 + offset), dE.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                const Lab e = ColorPlus::ToLab(colors[offset + i]);
                EXPECT_NEAR(lab[i].l, e.l, kLabTolerance) << "n=" << n << " i=" << i;
                EXPECT_NEAR(lab[i].a, e.a, kLabTolerance) << "n=" << n << " i=" << i;
                EXPECT_NEAR(lab[i].b, e.b, kLabTolerance) << "n=" << n << " i=" << i;
                EXPECT_NEAR(dE[i], ColorPlus::ColorDifference(labs[offset + i], labs[100 + offset + i]),
                            kLabTolerance)
                    << "n=" << n << " i=" << i;
            }
            // Nothing written past the end.
            EXPECT_EQ(lab[n], (Lab{-1, -1, -1})) << "n=" << n;
            EXPECT_EQ(dE[n], -1.0f) << "n=" << n;
        }
    }
}

TEST_P(ColorBatchTest, NonFiniteInputsPassThroughWithoutHarmingNeighbours) {
    const Kernels& k = *GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Color> in(16, Color{0.3f, 0.6f, 0.9f, 1.0f});
    in[2] = Color{inf, 0.5f, 0.5f, 1.0f};
    in[5] = Color{nan, 0.5f, 0.5f, 1.0f};
    in[9] = Color{1e30f, 0.5f, 0.5f, 1.0f};
    std::vector<Lab> out(in.size());
    k.toLab(F(in.data()), F(out.data()), in.size());
    for (std::size_t i : {std::size_t{2}, std::size_t{9}}) {
        const Lab e = ColorPlus::ToLab(in[i]);
        EXPECT_EQ(std::isinf(out[i].l), std::isinf(e.l)) << i;
        EXPECT_EQ(std::isnan(out[i].a), std::isnan(e.a)) << i;
    }
    EXPECT_TRUE(std::isnan(out[5].l));
    const Lab normal = ColorPlus::ToLab(in[0]);
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{6}}) {
        EXPECT_NEAR(out[i].l, normal.l, kLabTolerance) << i;
        EXPECT_NEAR(out[i].a, normal.a, kLabTolerance) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ColorBatchTest, ::testing::ValuesIn(KernelTables()),
                         [](const auto& info) { return std::string(info.param->name); });

// --- the public span API ---

TEST(ColorPlusBatch, SpanFormsMatchTheOneValueForms) {
    const std::vector<Color> colors{{1, 0, 0, 1},           {0, 1, 0, 0},          {0, 0, 1, 1},
                                    {0.2f, 0.4f, 0.6f, 1},  {1, 1, 1, 1},          {0, 0, 0, 1},
                                    {-0.1f, 1.2f, 0.5f, 1}, {0.9f, 0.1f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}};
    std::vector<Lab> labs(colors.size());
    std::vector<Lch> lchs(colors.size()), lchsFromLab(colors.size());
    std::vector<Color> back(colors.size()), backFromLch(colors.size());
    std::vector<float> dE(colors.size());
    ColorPlus::ToLab(colors, labs);
    ColorPlus::ToLch(colors, lchs);
    ColorPlus::ToLch(labs, lchsFromLab);
    ColorPlus::ToRgb(labs, back);
    ColorPlus::ToRgb(lchs, backFromLch);
    std::vector<Lab> shifted(labs.begin() + 1, labs.end());
    shifted.push_back(labs.front());
    ColorPlus::ColorDifference(labs, shifted, dE);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Lab e = ColorPlus::ToLab(colors[i]);
        EXPECT_NEAR(labs[i].l, e.l, kLabTolerance);
        EXPECT_NEAR(labs[i].a, e.a, kLabTolerance);
        EXPECT_NEAR(labs[i].b, e.b, kLabTolerance);
        EXPECT_NEAR(lchs[i].c, ColorPlus::ToLch(colors[i]).c, kLabTolerance);
        EXPECT_NEAR(lchsFromLab[i].c, lchs[i].c, kLabTolerance);
        const Color rgb = ColorPlus::ToRgb(labs[i]);
        EXPECT_NEAR(back[i].r, rgb.r, kRgbTolerance);
        EXPECT_NEAR(back[i].g, rgb.g, kRgbTolerance);
        EXPECT_NEAR(back[i].b, rgb.b, kRgbTolerance);
        EXPECT_EQ(back[i].a, 1.0f);
        EXPECT_NEAR(backFromLch[i].g, ColorPlus::ToRgb(lchs[i]).g, kRgbTolerance);
        EXPECT_NEAR(dE[i], ColorPlus::ColorDifference(labs[i], shifted[i]), kLabTolerance);
    }
    // Empty spans are fine.
    ColorPlus::ToLab(std::span<const Color>{}, std::span<Lab>{});
}

TEST(ColorPlusBatchDeathTest, MismatchedLengthsStopWithTheCallersMistake) {
    std::vector<Color> colors(4);
    std::vector<Lab> labs(3), four(4);
    std::vector<Lch> lchs(5);
    std::vector<Color> rgb(2);
    std::vector<float> dE(4);
    EXPECT_DEATH(ColorPlus::ToLab(colors, labs), "ToLab: the output span has 3 elements but the input has 4");
    EXPECT_DEATH(ColorPlus::ToLch(colors, lchs), "ToLch: the output span has 5");
    EXPECT_DEATH(ColorPlus::ToLch(labs, lchs), "ToLch");
    EXPECT_DEATH(ColorPlus::ToRgb(labs, rgb), "ToRgb");
    EXPECT_DEATH(ColorPlus::ToRgb(lchs, rgb), "ToRgb");
}

// Two inputs and an output: the text names the spans that actually differ, so the caller knows
// which one to fix.
TEST(ColorPlusBatchDeathTest, ColorDifferenceNamesTheSpansThatDiffer) {
    std::vector<Lab> three(3), four(4);
    std::vector<float> dE(4);
    EXPECT_DEATH(
        ColorPlus::ColorDifference(three, four, dE),
        "ColorPlus::ColorDifference: the two input spans differ in length: a has 3 elements, b has 4");
    EXPECT_DEATH(ColorPlus::ColorDifference(four, three, dE), "a has 4 elements, b has 3");
    EXPECT_DEATH(ColorPlus::ColorDifference(four, three, std::span<float>(dE.data(), 2)),
                 "a has 4 elements, b has 3")
        << "the inputs are checked first";
    EXPECT_DEATH(ColorPlus::ColorDifference(four, four, std::span<float>(dE.data(), 2)),
                 "ColorPlus::ColorDifference: the output span has 2 elements but the inputs a and b have 4");
}

TEST(ColorPlusBatch, NoOperationAllocates) {
    std::vector<Color> colors(64, Color{0.2f, 0.5f, 0.8f, 1});
    std::vector<Lab> labs(64);
    std::vector<Lch> lchs(64);
    std::vector<Color> rgb(64);
    std::vector<float> dE(64);
    ColorPlus::ToLab(colors, labs); // first call picks the kernels
    float sink = 0;
    {
        const testing::AllocationHook allocations;
        ColorPlus::ToLab(colors, labs);
        ColorPlus::ToLch(colors, lchs);
        ColorPlus::ToLch(labs, lchs);
        ColorPlus::ToRgb(labs, rgb);
        ColorPlus::ToRgb(lchs, rgb);
        ColorPlus::ColorDifference(labs, labs, dE);
        const Lab lab = ColorPlus::ToLab(colors[0]);
        const Lch lch = ColorPlus::ToLch(lab);
        sink += ColorPlus::ColorDifference(colors[0], Color{1, 0, 0, 1});
        sink += ColorPlus::ColorDifference(lch, Lch{50, 20, 300});
        sink += ColorPlus::LerpInLab(colors[0], Color{1, 0, 0, 1}, 0.3f).r;
        sink += ColorPlus::LerpInLch(lab, Lab{50, 20, -30}, 0.3f, LerpMode::LongerWay).g;
        sink += ColorPlus::ToRgb(lch).b;
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_TRUE(std::isfinite(sink));
}

} // namespace
} // namespace stardrift
