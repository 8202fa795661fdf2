// The --stats figures: the mean and the nearest-rank 95th percentile of the frame samples, and the
// line with the counts the host gives.
#include "app/HeadlessStats.h"

#include <gtest/gtest.h>

#include <numeric>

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

} // namespace
} // namespace stardrift
