// SmoothPath: see SmoothPath.h. Uniform Catmull-Rom: each segment runs between two waypoints
// and takes its tangents from the neighbours, so the direction matches where segments meet.
#include "engine/SmoothPath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace stardrift {

// Builds a Catmull-Rom curve through the waypoints and tabulates its length, so that it can be
// read by segment position, distance or fraction of the length. Both PointAt and TangentAt bring
// the position into range with Standardize, convert it with ToPathUnits and hand the result to
// Evaluate. Evaluate needs the end points set here, and the distance lookup needs the table, so
// the constructor fills them in that order.
SmoothPath::SmoothPath(std::vector<Vec3> waypoints, bool looped)
    : points_(std::move(waypoints)), looped_(looped) {
    const std::size_t n = points_.size();
    if (n >= 2) {
        // Mirrors the second waypoint through the first, so the starting tangent points straight
        // from one to the other: coordinates 1 and 3 give -1, and (3 - -1) / 2 = 2, which is 3 -
        // 1.
        before_ = points_[0] * 2.0f - points_[1];
        after_ = points_[n - 1] * 2.0f - points_[n - 2];
    }
    const std::size_t segments = SegmentCount();
    // One entry more than there are samples, for the start at distance 0. Without segments that
    // entry stands alone, and Length() is 0.
    distances_.assign(segments * kSamplesPerSegment + 1, 0.0f);
    Vec3 previous = Evaluate(0.0f, false);
    for (std::size_t j = 1; j < distances_.size(); ++j) {
        const Vec3 p = Evaluate(static_cast<float>(j) / kSamplesPerSegment, false);
        // Sums straight chords between samples, so the table never decreases, even where waypoints
        // coincide.
        distances_[j] = distances_[j - 1] + stardrift::Length(p - previous);
        previous = p;
    }
}

std::size_t SmoothPath::SegmentCount() const {
    const std::size_t n = points_.size();
    if (n < 2) {
        return 0;
    }
    return looped_ ? n : n - 1;
}

float SmoothPath::MaxPosition(PathUnits units) const {
    switch (units) {
    case PathUnits::PathUnits:
        return static_cast<float>(SegmentCount());
    case PathUnits::Distance:
        return Length();
    case PathUnits::Normalized:
        return 1.0f;
    }
    return 0.0f;
}

float SmoothPath::Standardize(float position, PathUnits units) const {
    const float max = MaxPosition(units);
    // The negated comparison also catches a NaN maximum, and a path of zero length ends here
    // before fmod could divide by 0.
    if (!std::isfinite(position) || !(max > 0.0f)) {
        return 0.0f;
    }
    if (looped_) {
        // fmod keeps the sign of position: with max 4, -1 stays -1 and becomes 3 below, while 4
        // itself becomes 0.
        float wrapped = std::fmod(position, max);
        if (wrapped < 0.0f) {
            wrapped += max;
        }
        return wrapped >= max ? 0.0f : wrapped; // -tiny + max can round up to max
    }
    return std::clamp(position, 0.0f, max);
}

const Vec3& SmoothPath::Point(std::ptrdiff_t i) const {
    const auto n = static_cast<std::ptrdiff_t>(points_.size());
    if (looped_) {
        // The second modulo is for negative indices, whose remainder is negative in C++: with n =
        // 4, -1 gives 3.
        return points_[static_cast<std::size_t>(((i % n) + n) % n)];
    }
    if (i < 0) {
        return before_;
    }
    if (i >= n) {
        return after_;
    }
    return points_[static_cast<std::size_t>(i)];
}

Vec3 SmoothPath::Evaluate(float u, bool derivative) const {
    if (points_.empty()) {
        return derivative ? Vec3{0, 0, 1} : Vec3{};
    }
    const std::size_t segments = SegmentCount();
    if (segments == 0) {
        return derivative ? Vec3{0, 0, 1} : points_[0];
    }
    // The end of the path belongs to the last segment: with 2 segments, u = 2 gives segment 1 and
    // t = 1, which lands exactly on p2.
    const auto segment =
        static_cast<std::ptrdiff_t>(std::clamp(std::floor(u), 0.0f, static_cast<float>(segments - 1)));
    const float t = u - static_cast<float>(segment);
    const Vec3& p0 = Point(segment - 1);
    const Vec3& p1 = Point(segment);
    const Vec3& p2 = Point(segment + 1);
    const Vec3& p3 = Point(segment + 2);
    const Vec3 a = p1 * 2.0f;
    const Vec3 b = p2 - p0;
    const Vec3 c = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
    const Vec3 d = p1 * 3.0f - p0 - p2 * 3.0f + p3;
    if (derivative) {
        return (b + c * (2.0f * t) + d * (3.0f * t * t)) * 0.5f;
    }
    return (a + b * t + c * (t * t) + d * (t * t * t)) * 0.5f;
}

float SmoothPath::DistanceToPathUnits(float distance) const {
    if (distances_.size() < 2) {
        return 0.0f;
    }
    // Finds the first entry beyond distance, so the entry before it is at or below distance, and
    // runs of equal entries are skipped.
    const auto it = std::upper_bound(distances_.begin(), distances_.end(), distance);
    if (it == distances_.begin()) {
        return 0.0f;
    }
    if (it == distances_.end()) {
        return static_cast<float>(distances_.size() - 1) / kSamplesPerSegment;
    }
    const auto j = static_cast<std::size_t>(it - distances_.begin()) - 1;
    const float span = distances_[j + 1] - distances_[j];
    const float within = span > 0.0f ? (distance - distances_[j]) / span : 0.0f;
    // For example, distance 3 between entries 16 (2.0) and 17 (4.0) is halfway, so the result is
    // 16.5 / 32 = 0.515625.
    return (static_cast<float>(j) + within) / kSamplesPerSegment;
}

float SmoothPath::ToPathUnits(float position, PathUnits units) const {
    switch (units) {
    case PathUnits::PathUnits:
        return position;
    case PathUnits::Distance:
        return DistanceToPathUnits(position);
    case PathUnits::Normalized:
        // 0.5 is therefore half the travelled length, not half the segments.
        return DistanceToPathUnits(position * Length());
    }
    return 0.0f;
}

Vec3 SmoothPath::PointAt(float position, PathUnits units) const {
    return Evaluate(ToPathUnits(Standardize(position, units), units), false);
}

Vec3 SmoothPath::TangentAt(float position, PathUnits units) const {
    const Vec3 d = Evaluate(ToPathUnits(Standardize(position, units), units), true);
    const float length = stardrift::Length(d);
    // Coincident waypoints can make the derivative zero, which has no direction to normalise.
    return length > 0.0f ? d * (1.0f / length) : Vec3{0, 0, 1};
}

} // namespace stardrift
