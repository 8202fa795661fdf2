// FrameMinuteStats: the frame rate and CPU time per frame of a running host over the last minute,
// for the status it publishes. A fixed ring of one-second buckets, so adding a frame never
// allocates and the figures cost the same at any frame rate. It does not read a clock: the host
// passes its frame times (seconds on one monotonic clock, never going back).
#pragma once

#include <array>
#include <cstdint>

namespace stardrift {

class FrameMinuteStats {
public:
    static constexpr double kWindowSeconds = 60.0;

    // One drawn frame at `now`, which took cpuSeconds of the process's CPU time. Allocates
    // nothing; safe on the frame path.
    void AddFrame(double now, double cpuSeconds);

    // Frames per second over the last minute as seen at `now`. A host that has drawn for less
    // than a minute is measured from its first frame; a break of a whole minute or more starts
    // the measure again at the first frame after it, so a wallpaper uncovered after a long pause
    // shows its rate at once. Shorter breaks count as part of the minute. 0 before two frames
    // and when the last frame is a minute old or more.
    double Fps(double now) const;

    // The mean CPU milliseconds of the frames drawn in the last minute; 0 when there are none.
    double CpuMsPerFrame(double now) const;

private:
    struct Bucket {
        std::int64_t second = 0; // the whole second whose frames this holds
        std::uint32_t frames = 0;
        double cpuSeconds = 0.0;
    };
    struct Window {
        std::uint64_t frames = 0;
        double cpuSeconds = 0.0;
    };
    static constexpr int kBuckets = 60;

    // The frames of the buckets within the minute before `now`, from the current run only.
    Window Sum(double now) const;
    bool Stale(double now) const { return !any_ || now - last_ >= kWindowSeconds; }

    std::array<Bucket, kBuckets> buckets_{};
    double runStart_ = 0.0; // the first frame after the last break of a minute or more
    double last_ = 0.0;
    bool any_ = false;
};

} // namespace stardrift
