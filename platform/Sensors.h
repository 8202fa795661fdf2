// Sensors: the device's motion sensors as the scene's watchers read them, in the device's own
// axes. An interface only; the window and phone backends implement it, tests use FakeSensors.
// Readings are synchronous and current for the frame; nothing here filters or smooths.
// Invariant: a reading never blocks, and an absent or switched-off sensor reads zero.
#pragma once

#include "platform/Math.h"

namespace stardrift {

class Sensors {
public:
    virtual ~Sensors() = default;

    // Whether the device has a gyroscope at all. Fixed for the run.
    virtual bool GyroscopeAvailable() const = 0;
    // Switches the gyroscope on or off; harmless without one.
    virtual void SetGyroscopeEnabled(bool enabled) = 0;
    virtual bool GyroscopeEnabled() const = 0;
    // Bias-corrected rotation rate in radians per second about x, y and z. Zero while off.
    virtual Vec3 GyroscopeRotationRate() const = 0;
    // Acceleration including gravity, in units of standard gravity (upright: y about -1).
    virtual Vec3 Acceleration() const = 0;
};

} // namespace stardrift
