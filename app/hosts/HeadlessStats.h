// HeadlessStats: what `stardrift headless --stats` (and a scripted window's) measures and prints: each drawn
// frame's CPU and wall time, the frames run and drawn, and the process's peak resident memory at the end.
// Measures only when asked; keeps its samples in storage reserved up front, so measuring does not grow the
// process it measures: the first kExactSamples exactly, and every sample in a fixed histogram, so a run of a
// week measures in the memory a run of a minute does.
#pragma once

#include "app/hosts/FrameTimeHistogram.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stardrift {

class App;

// How many stars the scene shows: the line's stars field.
std::size_t ShownStars(App& app);

// CPU seconds this process has used, and seconds on a steady clock.
double CpuSeconds();
double WallSeconds();

// Where a frame's measurement starts: taken before the frame's work, handed to Record after it.
struct FrameMark {
    double cpu = 0.0;
    double wall = 0.0;
    static FrameMark Now() { return {CpuSeconds(), WallSeconds()}; }
};

class HeadlessStats {
public:
    // Up to this many samples the percentiles are exact; past it they come from the histograms,
    // within FrameTimeHistogram::kRelativeError (0.1 %). The means are exact either way.
    static constexpr std::size_t kExactSamples = 1 << 16;

    // Room for this many frames' samples (at most kExactSamples kept one by one) and the
    // histograms, so Record does not allocate.
    void Reserve(std::int64_t frames);
    // Records the CPU and wall time since start as one frame's sample.
    void Record(const FrameMark& start);
    // Records one frame's sample measured elsewhere, in milliseconds.
    void Add(double cpuMs, double wallMs);
    std::size_t Samples() const { return static_cast<std::size_t>(cpuHistogram_.Count()); }
    // The heap the samples hold: bounded, whatever the number of samples (about 1.2 MB at most).
    std::size_t MemoryBytes() const;

    // "stats frames=N drawn=D cpu_ms=M cpu_p95_ms=P wall_ms=M wall_p95_ms=P stars=S rss_peak_mb=R\n",
    // times in milliseconds with three decimals, over the samples. frames is the frame loop's turns,
    // drawn the frames of them stepped and drawn (the samples plus the unsampled start-up frame);
    // stars is how many stars the scene shows.
    std::string Line(std::int64_t frames, std::int64_t drawn, std::size_t stars) const;

    static double Mean(const std::vector<double>& v);
    static double P95(std::vector<double> v); // the nearest-rank 95th percentile; 0 when empty

private:
    double CpuP95() const;
    double WallP95() const;

    std::vector<double> cpuMs_, wallMs_; // the first kExactSamples
    FrameTimeHistogram cpuHistogram_, wallHistogram_;
};

} // namespace stardrift
