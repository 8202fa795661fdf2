// The camera rig's portable kinds: the virtual camera (its lens), the camera path interface and
// the dolly cart that carries an object along a path. Data the components set and the renderer
// reads; the smooth paths and the cart's motion are facilities of their own.
#pragma once

#include "engine/Component.h"
#include "platform/Math.h"

namespace stardrift {

// How a position along a path is measured.
enum class PathUnits {
    PathUnits,  // waypoint index, fractional between waypoints
    Distance,   // distance along the path from its start
    Normalized, // 0 at the start, 1 at the end
};

class CameraPath {
public:
    virtual ~CameraPath() = default;
    virtual Vec3 PointAt(float position, PathUnits units) const = 0;
    // Unit direction of travel at position.
    virtual Vec3 TangentAt(float position, PathUnits units) const = 0;
    // Total length in distance units.
    virtual float Length() const = 0;
    // The largest position in units (the smallest is 0); a looped path wraps there.
    virtual float MaxPosition(PathUnits units) const = 0;
    virtual bool Looped() const = 0;
};

// The virtual camera: the lens the renderer projects with.
class VirtualCamera : public Component {
public:
    struct Lens {
        float fieldOfView = 60.0f; // vertical, degrees; may be 0 (the zoom starts there)
        float nearClip = 0.1f;
        float farClip = 1000.0f;
    };
    Lens lens;
};

// Carries its object along path at speed (position units per second).
class DollyCart : public Component {
public:
    float speed = 0.0f;
    CameraPath* path = nullptr; // not owned; may be null (the cart then stays put)
    float position = 0.0f;
    PathUnits positionUnits = PathUnits::Normalized;
};

} // namespace stardrift
