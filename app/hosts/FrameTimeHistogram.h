// FrameTimeHistogram: a distribution of frame times in fixed memory, however many frames a run
// has: log-spaced bins from kLowMs to kHighMs, each kBinRatio wide, so a percentile read from it
// is within kRelativeError of the exact one. Times below kLowMs and above kHighMs fall in an
// end bin each, read as the least and the most time seen. The mean is kept exactly.
// Invariant: Add allocates nothing once the bins exist (Allocate, or the first Add).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stardrift {

class FrameTimeHistogram {
public:
    static constexpr double kLowMs = 1e-4; // a tenth of a microsecond
    static constexpr double kHighMs = 1e6; // a quarter of an hour
    static constexpr double kBinRatio = 1.002;
    // A bin is read as its geometric middle: sqrt(kBinRatio) - 1 is 0.09995 %.
    static constexpr double kRelativeError = 0.001;

    // Makes the bins (about 92 KB) so that Add allocates nothing.
    void Allocate();
    void Add(double ms);

    std::uint64_t Count() const { return count_; }
    double Mean() const; // 0 when empty
    // The nearest-rank percentile (fraction in (0, 1]), within kRelativeError of the exact one and
    // never outside the least and the most time seen; 0 when empty.
    double Percentile(double fraction) const;
    std::size_t MemoryBytes() const { return bins_.capacity() * sizeof(std::uint64_t); }

private:
    static std::size_t BinOf(double ms);
    double BinMiddle(std::size_t bin) const;

    std::vector<std::uint64_t> bins_; // [0] below kLowMs, then the log-spaced bins, last above
    std::uint64_t count_ = 0;
    double sum_ = 0.0;
    double min_ = 0.0, max_ = 0.0;
};

} // namespace stardrift
