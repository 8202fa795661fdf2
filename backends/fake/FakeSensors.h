// FakeSensors: sensors whose readings the test sets directly. Records how often the gyroscope
// was switched, so a test can check that a watcher switched it on.
#pragma once

#include "platform/Sensors.h"

namespace stardrift {

class FakeSensors final : public Sensors {
public:
    bool GyroscopeAvailable() const override { return hasGyroscope; }
    void SetGyroscopeEnabled(bool enabled) override {
        gyroscopeEnabled = enabled;
        ++gyroscopeSwitches;
    }
    bool GyroscopeEnabled() const override { return gyroscopeEnabled; }
    // Returns the set rate whether or not switched on, so a test sees exactly what it set.
    Vec3 GyroscopeRotationRate() const override { return rotationRate; }
    Vec3 Acceleration() const override { return acceleration; }

    bool hasGyroscope = true;
    bool gyroscopeEnabled = false;
    int gyroscopeSwitches = 0;
    Vec3 rotationRate;
    Vec3 acceleration{0.0f, -1.0f, 0.0f};
};

} // namespace stardrift
