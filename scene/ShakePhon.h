// ShakePhon: the shake watcher. Raises shakePhoneEvent when the frame's acceleration is at least
// the threshold, at most once per MinShakeInterval, while the shakePhone setting is on. Only the
// frame's instantaneous sample is tested: no filtering, and gravity stays in (at rest the length
// is about 1).
// Invariant: the stamp moves only when an event is raised.
//
// | callback     | does                                                                    |
// |--------------|-------------------------------------------------------------------------|
// | first frame  | sqrShakeDetectionThreshold = ShakeDetectionThreshold squared (read once) |
// | every frame  | setting on, |a|^2 >= threshold^2, unscaled time >= stamp + interval:    |
// |              | raise shakePhoneEvent, stamp = unscaled time                            |
//
// The stamp starts at 0, so the first shake counts only after MinShakeInterval seconds of run.
#pragma once

#include "engine/Component.h"
#include "engine/EventChannel.h"
#include "settings/AplicationSettings.h"

namespace stardrift {

class ShakePhon : public Component {
public:
    float ShakeDetectionThreshold = 0.0f; // standard gravity; the scene supplies it
    float MinShakeInterval = 0.0f;        // seconds; the scene supplies it
    float sqrShakeDetectionThreshold = 0.0f;
    float timeSinceLastShake = 0.0f; // the stamp: unscaled seconds of the last raise
    const AplicationSettings* S = nullptr;
    VoidChannel* shakePhoneEvent = nullptr; // null: nothing raised

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

} // namespace stardrift
