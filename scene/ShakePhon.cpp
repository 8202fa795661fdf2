// ShakePhon: see ShakePhon.h.
#include "scene/ShakePhon.h"

#include "engine/Context.h"
#include "platform/Sensors.h"

#include <cmath>

namespace stardrift {

// Polls the acceleration each frame and raises an event for a strong enough sample, using the
// squared threshold prepared here.
void ShakePhon::OnFirstFrame() {
    sqrShakeDetectionThreshold = ShakeDetectionThreshold * ShakeDetectionThreshold;
}

void ShakePhon::OnFrame() {
    const bool on = S->shakePhone ? S->shakePhone->Value() : S->shakePhoneDef;
    if (!on) {
        return;
    }
    Vec3 a = Ctx().GetSensors().Acceleration();
    for (float* axis : {&a.x, &a.y, &a.z}) {
        if (!std::isfinite(*axis)) {
            *axis = 0.0f; // a broken reading is no motion
        }
    }
    // Squared lengths avoid a root: with a threshold of 2, the sample (1.5, 1, 1) gives 4.25
    // against 4 and counts.
    if (Dot(a, a) < sqrShakeDetectionThreshold) {
        return;
    }
    // Unscaled time keeps the interval the same when the game is slowed or paused.
    const float t = static_cast<float>(Ctx().time.unscaledTime);
    if (t < timeSinceLastShake + MinShakeInterval) {
        return;
    }
    if (shakePhoneEvent) {
        shakePhoneEvent->Raise();
    }
    timeSinceLastShake = t;
}

} // namespace stardrift
