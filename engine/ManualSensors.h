// ManualSensors: motion sensors whose readings the host sets (a script, the desktop's keys, or
// nothing at all). They start as a device at rest: a gyroscope that reports no rotation and
// gravity straight down, so the parallax holds the camera still instead of tilting it.
#pragma once

#include "platform/Sensors.h"

namespace stardrift {

class ManualSensors final : public Sensors {
public:
    bool GyroscopeAvailable() const override { return true; }
    void SetGyroscopeEnabled(bool enabled) override { enabled_ = enabled; }
    bool GyroscopeEnabled() const override { return enabled_; }
    // Zero while switched off, as a real gyroscope delivers nothing then.
    Vec3 GyroscopeRotationRate() const override { return enabled_ ? rate_ : Vec3{}; }
    Vec3 Acceleration() const override { return acceleration_; }

    void SetRotationRate(const Vec3& radiansPerSecond) { rate_ = radiansPerSecond; }
    void SetAcceleration(const Vec3& g) { acceleration_ = g; }

private:
    bool enabled_ = false;
    Vec3 rate_;
    Vec3 acceleration_{0.0f, -1.0f, 0.0f};
};

} // namespace stardrift
