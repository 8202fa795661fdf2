// SmoothPath: a camera path that passes through its control points with a continuous direction
// (a Catmull-Rom spline), open or looped, measured in any of the PathUnits. Its arc lengths are
// tabulated once at construction, so reading a point never allocates.
// Invariant: positions outside the path wrap on a looped path and clamp on an open one.
#pragma once

#include "engine/CameraRig.h"
#include "platform/Math.h"

#include <cstddef>
#include <vector>

namespace stardrift {

class SmoothPath final : public CameraPath {
public:
    // With no point every position is the origin; with one, that point.
    explicit SmoothPath(std::vector<Vec3> waypoints, bool looped = false);

    Vec3 PointAt(float position, PathUnits units) const override;
    Vec3 TangentAt(float position, PathUnits units) const override;
    float Length() const override { return distances_.empty() ? 0.0f : distances_.back(); }
    // PathUnits: the number of segments (waypoints - 1 open, waypoints looped).
    float MaxPosition(PathUnits units) const override;
    bool Looped() const override { return looped_; }

    const std::vector<Vec3>& Waypoints() const { return points_; }
    // position brought inside the path: wrapped when looped, clamped when open, 0 if not finite.
    float Standardize(float position, PathUnits units) const;

private:
    static constexpr int kSamplesPerSegment = 32;

    std::size_t SegmentCount() const;
    const Vec3& Point(std::ptrdiff_t i) const; // wraps when looped; ends are extended when open
    Vec3 Evaluate(float u, bool derivative) const;
    float ToPathUnits(float position, PathUnits units) const; // position already standardized
    float DistanceToPathUnits(float distance) const;

    std::vector<Vec3> points_;
    bool looped_;
    Vec3 before_; // the open path's virtual points beyond its ends, for the end tangents
    Vec3 after_;
    std::vector<float> distances_; // distance at every 1/kSamplesPerSegment of a path unit
};

} // namespace stardrift
