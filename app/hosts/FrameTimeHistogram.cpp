// FrameTimeHistogram: see FrameTimeHistogram.h. A bin's index is the logarithm of the time in
// units of the bin ratio, counted from kLowMs.
#include "app/hosts/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

namespace {

const double kLogRatio = std::log(FrameTimeHistogram::kBinRatio);
// The log-spaced bins between the two end bins.
const auto kInnerBins = static_cast<std::size_t>(
    std::ceil(std::log(FrameTimeHistogram::kHighMs / FrameTimeHistogram::kLowMs) / kLogRatio));

} // namespace

void FrameTimeHistogram::Allocate() {
    bins_.assign(kInnerBins + 2, 0);
}

std::size_t FrameTimeHistogram::BinOf(double ms) {
    if (ms < kLowMs) {
        return 0;
    }
    if (ms >= kHighMs) {
        return kInnerBins + 1;
    }
    const auto inner = static_cast<std::size_t>(std::log(ms / kLowMs) / kLogRatio);
    return 1 + std::min(inner, kInnerBins - 1);
}

double FrameTimeHistogram::BinMiddle(std::size_t bin) const {
    if (bin == 0) {
        return min_;
    }
    if (bin == kInnerBins + 1) {
        return max_;
    }
    const double middle = kLowMs * std::exp((static_cast<double>(bin - 1) + 0.5) * kLogRatio);
    return std::clamp(middle, min_, max_);
}

void FrameTimeHistogram::Add(double ms) {
    if (bins_.empty()) {
        Allocate();
    }
    ms = std::isnan(ms) ? 0.0 : ms; // a clock read gone wrong counts as no time, not as a poisoned mean
    ++bins_[BinOf(ms)];
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    sum_ += ms;
    ++count_;
}

double FrameTimeHistogram::Mean() const {
    return count_ == 0 ? 0.0 : sum_ / static_cast<double>(count_);
}

double FrameTimeHistogram::Percentile(double fraction) const {
    if (count_ == 0) {
        return 0.0;
    }
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t bin = 0; bin < bins_.size(); ++bin) {
        seen += bins_[bin];
        if (seen >= rank) {
            return BinMiddle(bin);
        }
    }
    return max_;
}

} // namespace stardrift
