// CameraGyroRot: see CameraGyroRot.h. Each path follows the steps of the parallax in order; the
// order matters where angles are stored before they are limited and shrunk after being used.
#include "scene/CameraGyroRot.h"

#include "engine/Context.h"
#include "platform/Sensors.h"

#include <cmath>

namespace stardrift {

// Turns sensor readings into small rotations of a camera pivot. OnFirstFrame has to run before
// OnFrame, because it picks the path, fills the ring and sets the strength. Both paths scale a
// cleaned reading by StepFactor; the gyroscope path adds it to the angles kept in rot, while the
// accelerometer path averages the stored steps anew each frame. Switching the gyroscope setting
// off feeds zeros into either path, so the view settles back instead of freezing.
CameraGyroRot* CameraGyroRot::ins = nullptr;

namespace {

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

Vec3 Finite(const Vec3& v) {
    return {Finite(v.x), Finite(v.y), Finite(v.z)};
}

// Accumulates c = angle + step only while |c| stays inside the limit; returns the angle to use.
float LimitAxis(float& angle, float step, float limit) {
    // With a limit of 12, an angle of 11.5 and a step of 0.8, the sum 12.3 is refused and 11.5
    // stays in use. A limit of 0 refuses every step, which keeps that axis still.
    const float c = angle + step;
    if (std::fabs(c) < limit) {
        angle = c;
    }
    if (std::fabs(angle) < limit) {
        return angle;
    }
    return angle > limit ? limit : -limit;
}

// v <= -limit gives -limit, v >= limit gives limit (checked in that order).
float Clamp(float v, float limit) {
    if (v <= -limit) {
        return -limit;
    }
    return v >= limit ? limit : v;
}

} // namespace

void CameraGyroRot::OnCreate() {
    instance_.Claim(*this);
}

void CameraGyroRot::OnDisable() {
    instance_.ReleaseIfDestroyed();
}

void CameraGyroRot::OnDestroy() {
    instance_.ReleaseIfDestroyed();
}

void CameraGyroRot::SetSpeedGyro(std::int32_t g) {
    const auto& table = S->gyroscopeSpeedDATA;
    const auto inside = [&](std::int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < table.size(); };
    if (!inside(g)) {
        g = S->gyroscopeSpeedDef;
    }
    // The default is checked as well; if it is outside the table too, speedGyro keeps its previous
    // value.
    if (inside(g)) {
        speedGyro = static_cast<float>(table[static_cast<std::size_t>(g)]);
    }
}

void CameraGyroRot::OnFirstFrame() {
    Sensors& sensors = Ctx().GetSensors();
    gyroAvail = sensors.GyroscopeAvailable();
    sensors.SetGyroscopeEnabled(true);
    // Zero samples make the mean build up gently: after the first frame it is only a twentieth of
    // that frame's step.
    accDelta.assign(static_cast<std::size_t>(accMax), Vec3{});
    SetSpeedGyro(S->gyroscopeSpeed ? S->gyroscopeSpeed->Value() : S->gyroscopeSpeedDef);
}

void CameraGyroRot::OnFrame() {
    if (gyroAvail) {
        GyroscopePath();
    } else {
        AccelerometerPath();
    }
}

bool CameraGyroRot::GyroscopeOn() const {
    return S->gyroscope ? S->gyroscope->Value() : S->gyroscopeDef;
}

float CameraGyroRot::StepFactor() const {
    const FrameTime& t = Ctx().time;
    if (t.timeScale == 0.0f || !std::isfinite(t.timeScale)) {
        return 0.0f; // paused: frame time 0 times 1 / 0 would be NaN
    }
    return Finite(t.deltaTime * speedGyro * (1.0f / t.timeScale));
}

void CameraGyroRot::GyroscopePath() {
    gyro = Finite(Ctx().GetSensors().GyroscopeRotationRate());
    if (!GyroscopeOn()) {
        gyro = {};
    }
    gyro = gyro * StepFactor();

    const float thetaX = LimitAxis(rot.x, gyro.x, xRotRange);
    const float thetaY = LimitAxis(rot.y, gyro.y, yRotRange);
    const float thetaZ = LimitAxis(rot.z, gyro.z, zRotRange);

    if (SceneObject* pivot = camSpirit.Get()) {
        pivot->GetTransform().localRotation = Quat::Euler(thetaX, thetaY, 0.0f);
    }
    if (useObjectSpirit) {
        if (SceneObject* second = objectSpirit.Get()) {
            second->GetTransform().localRotation = Quat::Euler(thetaX, 0.0f, thetaY + thetaZ);
        }
    }
    // Shrinking after use means this frame shows the full angle. At 0.998 an angle of 10 becomes
    // 9.98, and about 346 frames without motion halve it.
    rot = rot * speedBack;
}

void CameraGyroRot::AccelerometerPath() {
    const Vec3 a = Finite(Ctx().GetSensors().Acceleration());
    gyro = {a.x, a.y, 0.0f};
    if (!GyroscopeOn()) {
        gyro.x = 0.0f;
        gyro.y = 0.0f;
    }
    gyro = gyro * (StepFactor() * 90.0f);

    if (accDelta.size() != static_cast<std::size_t>(accMax)) {
        accDelta.assign(static_cast<std::size_t>(accMax), Vec3{}); // the public ring was resized from outside
    }
    // The index reaches accMax after the last slot is written, so it wraps here, before the next
    // write.
    if (accIndex > accMax - 1 || accIndex < 0) {
        accIndex = 0;
    }
    accDelta[static_cast<std::size_t>(accIndex)] = gyro;
    ++accIndex;

    Vec3 sum;
    for (const Vec3& sample : accDelta) {
        sum = sum + sample;
    }
    acc.x = sum.x / static_cast<float>(accMax);
    acc.y = sum.y / static_cast<float>(accMax);

    // While the setting is on, the pitch is measured from a tilted hold: a mean of -15 gives -5,
    // and a mean of 0 gives -20, which is then limited to -12.
    const float p = GyroscopeOn() ? -20.0f - acc.y : acc.y;
    const float pitch = Clamp(p, xRotRange);
    const float yaw = Clamp(acc.x, yRotRange);
    acc.x = yaw;
    acc.y = pitch;
    if (SceneObject* pivot = camSpirit.Get()) {
        pivot->GetTransform().localRotation = Quat::Euler(pitch, yaw, 0.0f);
    }
}

} // namespace stardrift
