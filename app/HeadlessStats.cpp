// HeadlessStats: see HeadlessStats.h. The peak memory comes from getrusage (kilobytes on Linux).
#include "app/HeadlessStats.h"

#include "app/App.h"
#include "platform/StarField.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>
#include <sys/resource.h>

namespace stardrift {

namespace {

// Collects per-frame CPU and wall times and condenses them into one line of text. A FrameMark read
// from the two clocks before a frame goes to Record after it, which appends one sample to each
// vector, so both keep the same length. Reserve belongs before the first Record, and Line reads
// the samples without changing them.
std::string Fixed(double v) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(3);
    s << v;
    return s.str();
}

} // namespace

std::size_t ShownStars(App& app) {
    std::size_t n = 0;
    // With no active stars object the count stays 0.
    if (SceneObject* stars = app.Controller().ActiveStars()) {
        stars->ForEachActiveComponent<StarField>([&n](StarField& f) { n += f.stars.size(); });
    }
    return n;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HeadlessStats::Reserve(std::int64_t frames) {
    // A negative count would become a huge size in the cast, so it is raised to 0 first. Beyond
    // the cap the vectors still accept samples, but may allocate.
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(frames, 0, 1'000'000));
    cpuMs_.reserve(n);
    wallMs_.reserve(n);
}

void HeadlessStats::Record(const FrameMark& start) {
    cpuMs_.push_back((CpuSeconds() - start.cpu) * 1000.0);
    wallMs_.push_back((WallSeconds() - start.wall) * 1000.0);
}

std::string HeadlessStats::Line(std::int64_t frames, std::int64_t drawn, std::size_t stars) const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::ostringstream out;
    out << "stats frames=" << frames << " drawn=" << drawn << " cpu_ms=" << Fixed(Mean(cpuMs_))
        << " cpu_p95_ms=" << Fixed(P95(cpuMs_)) << " wall_ms=" << Fixed(Mean(wallMs_))
        << " wall_p95_ms=" << Fixed(P95(wallMs_)) << " stars=" << stars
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

double HeadlessStats::P95(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    // v is the function's own copy, so sorting leaves the recorded order alone.
    std::sort(v.begin(), v.end());
    // The rank counts from 1: 10 samples give 9.5, rounded up to rank 10, index 9; one sample
    // gives rank 1, index 0.
    return v[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(v.size()))) - 1];
}

} // namespace stardrift
