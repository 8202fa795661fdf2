// SceneAppliers: for each setting whose new value the scene does not pick up by itself, the
// handler that applies it: the frame rate, the quality, the camera speed, the star set, the
// background, the random change and its period, the tilt strength. The rows not listed need
// nothing: their shared variable's own listeners act (the gradient colours), the components read
// the variable when they need it (gyroscope, shake; a desktop host reads BatteryFps each frame),
// or nothing in the scene shows them. The overlay's widgets and the settings saved by another
// process both apply through here, so a change takes the same road wherever it was made.
#pragma once

#include "settings/SettingsTable.h"

namespace stardrift {

class AppManager;
class CameraGyroRot;

// What the handlers act on; both must outlive the calls.
struct SceneTargets {
    AppManager& controller;
    CameraGyroRot& parallax;
};

// Hands value, of the row's kind, to the row's handler; nothing for a row that has none. Writes
// no shared variable and saves nothing: the caller has done whichever it needed.
void ApplyToScene(const SceneTargets& targets, const SettingDescriptor& setting, const SettingValue& value);

} // namespace stardrift
