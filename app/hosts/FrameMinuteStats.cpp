// The last minute's frame figures in one-second buckets. See FrameMinuteStats.h.
#include "app/hosts/FrameMinuteStats.h"

#include <cmath>

namespace stardrift {

namespace {

std::int64_t WholeSecond(double t) {
    return static_cast<std::int64_t>(std::floor(t));
}

} // namespace

void FrameMinuteStats::AddFrame(double now, double cpuSeconds) {
    if (Stale(now)) {
        // Nothing in the ring belongs to the new run.
        buckets_.fill(Bucket{});
        runStart_ = now;
    }
    last_ = now;
    any_ = true;
    const std::int64_t second = WholeSecond(now);
    Bucket& b = buckets_[static_cast<std::size_t>(((second % kBuckets) + kBuckets) % kBuckets)];
    if (b.frames == 0 || b.second != second) {
        b = Bucket{second, 0, 0.0};
    }
    ++b.frames;
    b.cpuSeconds += cpuSeconds;
}

FrameMinuteStats::Window FrameMinuteStats::Sum(double now) const {
    const std::int64_t last = WholeSecond(now);
    const std::int64_t first = last - (kBuckets - 1);
    Window w;
    for (const Bucket& b : buckets_) {
        if (b.frames > 0 && b.second >= first && b.second <= last) {
            w.frames += b.frames;
            w.cpuSeconds += b.cpuSeconds;
        }
    }
    return w;
}

double FrameMinuteStats::Fps(double now) const {
    if (Stale(now)) {
        return 0.0;
    }
    const Window w = Sum(now);
    const double windowStart = static_cast<double>(WholeSecond(now) - (kBuckets - 1));
    if (runStart_ >= windowStart) {
        // The run's first frame opens the measure: the frames after it over the time since.
        const double span = now - runStart_;
        return w.frames < 2 || span <= 0.0 ? 0.0 : static_cast<double>(w.frames - 1) / span;
    }
    return static_cast<double>(w.frames) / (now - windowStart);
}

double FrameMinuteStats::CpuMsPerFrame(double now) const {
    if (Stale(now)) {
        return 0.0;
    }
    const Window w = Sum(now);
    return w.frames == 0 ? 0.0 : w.cpuSeconds * 1000.0 / static_cast<double>(w.frames);
}

} // namespace stardrift
