// CameraGyroRot: the motion parallax. Tilts the camera pivot (camSpirit) by a few degrees as the
// device turns, within a limit per axis: with a gyroscope by integrating its rotation rate into
// angles that spring back to rest, without one from a ring average of the accelerometer. The
// path is chosen before the first frame and kept. Reached by others through ins.
// Invariant: nothing allocates after the first frame; the ring has exactly accMax slots.
//
// | callback     | does                                                                     |
// |--------------|--------------------------------------------------------------------------|
// | created      | ins = this                                                               |
// | first frame  | gyroAvail = gyroscope present; gyroscope on; ring of accMax zero samples; |
// |              | SetSpeedGyro(gyroscopeSpeed)                                              |
// | every frame  | gyroscope path if gyroAvail, else accelerometer path                      |
// | destroyed    | ins = null (already when it leaves the scene)                             |
//
// Steps are frame time x strength, and the spring-back is per frame: both depend on the frame
// rate, and a step that would reach a limit is dropped whole. Both are intended. A time scale of
// 0 makes a step of 0, and a sensor reading that is not a number counts as 0.
#pragma once

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/SingleInstance.h"
#include "platform/Math.h"
#include "settings/AplicationSettings.h"

#include <cstdint>
#include <vector>

namespace stardrift {

class CameraGyroRot : public Component {
public:
    // The single instance, set when created and cleared when destroyed. May be null.
    static CameraGyroRot* ins;

    ObjectRef camSpirit;    // the camera pivot; nothing turns while it is empty
    ObjectRef objectSpirit; // optional second object (gyroscope path only)
    bool useObjectSpirit = false;
    Vec3 gyro;                  // the frame's reading, then its step
    Vec3 acc;                   // accelerometer path: the ring's mean, then the angles used
    Vec3 rot;                   // gyroscope path: accumulated angles about x, y, z (degrees)
    std::vector<Vec3> accDelta; // ring of the last accMax accelerometer steps
    static constexpr std::int32_t accMax = 20;
    float speedBack = 0.998f; // per-frame spring-back factor
    float speedGyro = 25.0f;  // strength; replaced before the first frame
    float xRotRange = 12.0f;  // limits, degrees
    float yRotRange = 15.0f;
    float zRotRange = 0.0f;
    bool gyroAvail = true; // replaced before the first frame
    const AplicationSettings* S = nullptr;
    std::int32_t accIndex = 0; // next ring slot to write

    // Strength from gyroscopeSpeedDATA; an index outside falls back to gyroscopeSpeedDef.
    void SetSpeedGyro(std::int32_t g);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool GyroscopeOn() const;
    float StepFactor() const; // frame time x strength / time scale; 0 when the scale is 0
    void GyroscopePath();
    void AccelerometerPath();

    SingleInstance<CameraGyroRot> instance_{ins};
};

} // namespace stardrift
