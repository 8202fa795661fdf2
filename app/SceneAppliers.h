// SceneAppliers: runs the scene handler a settings row names (its apply field): the frame rate,
// the quality, the camera speed, the star set, the background, the random change and its period,
// the tilt strength. The rows that name none need nothing (see SceneHandler in SettingsTable.h).
// The overlay's widgets and the settings saved by another process both apply through here, so a
// change takes the same road wherever it was made.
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
