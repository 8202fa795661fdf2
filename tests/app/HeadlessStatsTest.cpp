// The --stats figures: the mean and the nearest-rank 95th percentile of the frame samples, and the
// line with the counts the host gives; the histogram behind long runs, its error and its memory.
#include "app/hosts/HeadlessStats.h"
#include "app/hosts/FrameTimeHistogram.h"
#include "tests/support/AllocationHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace stardrift {
namespace {

std::vector<double> OneTo(int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1.0);
    return v;
}

TEST(HeadlessStats, P95IsTheNearestRankAndMeanTheAverage) {
    struct Case {
        std::vector<double> samples;
        double p95, mean;
    };
    const Case cases[] = {
        {{}, 0.0, 0.0},
        {{7.0}, 7.0, 7.0},
        {{3.0, 1.0, 2.0}, 3.0, 2.0}, // unsorted in; rank ceil(2.85) = 3
        {OneTo(20), 19.0, 10.5},     // rank exactly 19: no rounding up past it
        {OneTo(21), 20.0, 11.0},     // rank ceil(19.95) = 20
        {OneTo(100), 95.0, 50.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(HeadlessStats::P95(c.samples), c.p95) << c.samples.size() << " samples";
        EXPECT_DOUBLE_EQ(HeadlessStats::Mean(c.samples), c.mean) << c.samples.size() << " samples";
    }
}

TEST(HeadlessStats, TheLineCarriesTheCountsAndTheMeansOfTheSamplesAndEndsTheLine) {
    HeadlessStats stats;
    stats.Reserve(3);
    EXPECT_EQ(stats.Line(1, 1, 12).rfind("stats frames=1 drawn=1 cpu_ms=0.000 cpu_p95_ms=0.000 "
                                         "wall_ms=0.000 wall_p95_ms=0.000 stars=12 rss_peak_mb=",
                                         0),
              0u)
        << "no samples yet: the start-up frame is not measured";
    stats.Record(FrameMark::Now());
    stats.Record(FrameMark::Now());
    EXPECT_EQ(stats.Samples(), 2u);
    const std::string line = stats.Line(40, 3, 0);
    EXPECT_EQ(line.rfind("stats frames=40 drawn=3 ", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}

// Frame times of a few shapes a run has, in milliseconds: a steady rate with rare stalls, times
// spread over six decades, and a plain ramp. Deterministic, so a failure repeats.
std::vector<double> Shape(int shape, std::size_t n) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>((i * 7919) % n) / static_cast<double>(n); // a shuffle of [0, 1)
        v[i] = shape == 0   ? (t < 0.97 ? 16.0 + t : 50.0 + 100.0 * t)
               : shape == 1 ? 1e-3 * std::pow(1e6, t)
                            : 0.5 + t;
    }
    return v;
}

// The exact nearest-rank percentile of v.
double Exact(std::vector<double> v, double fraction) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(v.size()))) - 1];
}

TEST(FrameTimeHistogram, PercentilesAreWithinTheStatedErrorOfTheExactOnes) {
    for (int shape = 0; shape < 3; ++shape) {
        const std::vector<double> samples = Shape(shape, 200'003);
        FrameTimeHistogram h;
        for (double ms : samples) {
            h.Add(ms);
        }
        for (double fraction : {0.5, 0.95, 0.99, 1.0}) {
            const double exact = Exact(samples, fraction);
            EXPECT_LE(std::fabs(h.Percentile(fraction) - exact), exact * FrameTimeHistogram::kRelativeError)
                << "shape " << shape << ", percentile " << fraction;
        }
        EXPECT_NEAR(h.Mean(), HeadlessStats::Mean(samples), 1e-9 * HeadlessStats::Mean(samples));
    }
}

TEST(FrameTimeHistogram, ReadsTheTimesSeenAtTheEndsAndWhenAllAreEqual) {
    struct Case {
        std::vector<double> samples;
        double fraction, expected;
    };
    const Case cases[] = {
        {{}, 0.95, 0.0},
        {{16.25, 16.25, 16.25}, 0.95, 16.25}, // one bin, held to the least and most seen
        {{0.0, 0.0, 0.0, 5.0}, 0.5, 0.0},     // below the first bin: the least seen
        {{1.0, 2e6, 3e6}, 1.0, 3e6},          // above the last bin: the most seen
        {{std::nan(""), 2.0}, 0.5, 0.0},      // a NaN read is counted as no time
    };
    for (const Case& c : cases) {
        FrameTimeHistogram h;
        for (double ms : c.samples) {
            h.Add(ms);
        }
        EXPECT_EQ(h.Percentile(c.fraction), c.expected) << c.samples.size() << " samples";
    }
}

// The line's p95 field: exact up to kExactSamples, within the histogram's error past it.
TEST(HeadlessStats, TheLinesP95IsExactForShortRunsAndWithinTheHistogramsErrorForLongOnes) {
    for (const std::size_t n :
         {std::size_t{1000}, HeadlessStats::kExactSamples, 4 * HeadlessStats::kExactSamples}) {
        const std::vector<double> samples = Shape(0, n);
        HeadlessStats stats;
        stats.Reserve(static_cast<std::int64_t>(n));
        for (double ms : samples) {
            stats.Add(ms, ms);
        }
        const std::string line = stats.Line(static_cast<std::int64_t>(n), 0, 0);
        const std::size_t at = line.find(" cpu_p95_ms=");
        ASSERT_NE(at, std::string::npos) << line;
        const double printed = std::stod(line.substr(at + 12));
        const double exact = HeadlessStats::P95(samples);
        const double allowed = n <= HeadlessStats::kExactSamples
                                   ? 0.0005 // the print's rounding
                                   : 0.0005 + exact * FrameTimeHistogram::kRelativeError;
        EXPECT_LE(std::fabs(printed - exact), allowed) << n << " samples: " << line;
    }
}

// A week at 30 fps is 18 million samples; a run of any length measures in the memory Reserve took.
TEST(HeadlessStats, MeasuringAfterReserveAllocatesNothingAndTheMemoryStaysBounded) {
    HeadlessStats stats;
    stats.Reserve(18'144'000);
    const std::size_t reserved = stats.MemoryBytes();
    testing::AllocationHook hook;
    for (std::size_t i = 0; i < 1'100'000; ++i) { // past the million samples it once reserved
        stats.Add(16.0, 16.5);
    }
    EXPECT_EQ(hook.Count(), 0);
    EXPECT_EQ(stats.MemoryBytes(), reserved);
    EXPECT_EQ(stats.Samples(), 1'100'000u);
}

} // namespace
} // namespace stardrift
