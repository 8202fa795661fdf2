// HeadlessStats: see HeadlessStats.h. The peak memory comes from getrusage (kilobytes on Linux).
#include "app/hosts/HeadlessStats.h"

#include "app/App.h"
#include "engine/StarField.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>
#include <sys/resource.h>

namespace stardrift {

namespace {

std::string Fixed(double v) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(3);
    s << v;
    return s.str();
}

} // namespace

// Adds up the sizes of the active StarField components under the controller's active stars object;
// with no such object the count stays 0.
std::size_t ShownStars(App& app) {
    std::size_t n = 0;
    if (SceneObject* stars = app.Controller().ActiveStars()) {
        stars->ForEachActiveComponent<StarField>([&n](StarField& f) { n += f.stars.size(); });
    }
    return n;
}

double CpuSeconds() {
    // This clock counts the CPU time of all the process's threads together, so a frame's CPU
    // figure can exceed its wall figure when threads work in parallel.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HeadlessStats::Reserve(std::int64_t frames) {
    // Clamped while still signed: a negative count cast straight to size_t would become a huge
    // reservation. So -1 reserves 0 samples and 100000 reserves 65536.
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(frames, 0, static_cast<std::int64_t>(kExactSamples)));
    cpuMs_.reserve(n);
    wallMs_.reserve(n);
    cpuHistogram_.Allocate();
    wallHistogram_.Allocate();
}

void HeadlessStats::Record(const FrameMark& start) {
    Add((CpuSeconds() - start.cpu) * 1000.0, (WallSeconds() - start.wall) * 1000.0);
}

void HeadlessStats::Add(double cpu, double wall) {
    // Both vectors grow only here and in step, so one size check serves for both. Later samples go
    // to the histograms alone.
    if (cpuMs_.size() < kExactSamples) {
        cpuMs_.push_back(cpu);
        wallMs_.push_back(wall);
    }
    cpuHistogram_.Add(cpu);
    wallHistogram_.Add(wall);
}

std::size_t HeadlessStats::MemoryBytes() const {
    return (cpuMs_.capacity() + wallMs_.capacity()) * sizeof(double) + cpuHistogram_.MemoryBytes() +
           wallHistogram_.MemoryBytes();
}

double HeadlessStats::CpuP95() const {
    // Samples() is the histogram's count, which goes on past the vector's limit. At 65536 samples
    // the vector still holds them all and is sorted; at 65537 it lacks one, so the histogram
    // answers.
    return Samples() <= kExactSamples ? P95(cpuMs_) : cpuHistogram_.Percentile(0.95);
}

double HeadlessStats::WallP95() const {
    return Samples() <= kExactSamples ? P95(wallMs_) : wallHistogram_.Percentile(0.95);
}

std::string HeadlessStats::Line(std::int64_t frames, std::int64_t drawn, std::size_t stars) const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::ostringstream out;
    out << "stats frames=" << frames << " drawn=" << drawn << " cpu_ms=" << Fixed(cpuHistogram_.Mean())
        << " cpu_p95_ms=" << Fixed(CpuP95()) << " wall_ms=" << Fixed(wallHistogram_.Mean())
        << " wall_p95_ms=" << Fixed(WallP95()) << " stars=" << stars
        << " rss_peak_mb=" << Fixed(static_cast<double>(usage.ru_maxrss) / 1024.0) << "\n";
    return out.str();
}

double HeadlessStats::Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) {
        s += x;
    }
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// Takes a copy because sorting reorders it; the caller's samples keep their frame order.
double HeadlessStats::P95(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    // Ranks count from 1, hence the - 1: 30 samples give 28.5, rounded up to rank 29, index 28. A
    // single sample gives rank 1, index 0.
    return v[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(v.size()))) - 1];
}

} // namespace stardrift
