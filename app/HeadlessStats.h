// HeadlessStats: what `stardrift headless --stats` (and a scripted window's) measures and prints: each drawn
// frame's CPU and wall time, the frames run and drawn, and the process's peak resident memory at the end.
// Measures only when asked; keeps its samples in storage reserved up front, so measuring does not grow the
// process it measures.
#pragma once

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
    // Room for this many frames' samples (capped at a million), so Record does not allocate.
    void Reserve(std::int64_t frames);
    // Records the CPU and wall time since start as one frame's sample.
    void Record(const FrameMark& start);
    std::size_t Samples() const { return cpuMs_.size(); }

    // "stats frames=N drawn=D cpu_ms=M cpu_p95_ms=P wall_ms=M wall_p95_ms=P stars=S rss_peak_mb=R\n",
    // times in milliseconds with three decimals, over the samples. frames is the frame loop's turns,
    // drawn the frames of them stepped and drawn (the samples plus the unsampled start-up frame);
    // stars is how many stars the scene shows.
    std::string Line(std::int64_t frames, std::int64_t drawn, std::size_t stars) const;

    static double Mean(const std::vector<double>& v);
    static double P95(std::vector<double> v); // the nearest-rank 95th percentile; 0 when empty

private:
    std::vector<double> cpuMs_, wallMs_;
};

} // namespace stardrift
