// SceneAppliers: see SceneAppliers.h. One case per handler a row can name.
#include "app/SceneAppliers.h"

#include "scene/AppManager.h"
#include "scene/CameraGyroRot.h"

#include <variant>

namespace stardrift {

// The random clock is touched only by the two rows that are its own: a change elsewhere keeps
// the interval it is counting.
void ApplyToScene(const SceneTargets& targets, const SettingDescriptor& setting, const SettingValue& value) {
    AppManager& controller = targets.controller;
    const auto whole = [&value] { return std::get<std::int32_t>(value); };
    switch (setting.apply) {
    case SceneHandler::None:
        return;
    case SceneHandler::SetFPS:
        return controller.SetFPS(whole());
    case SceneHandler::SetQuality:
        return controller.SetQuality(whole());
    case SceneHandler::SetSpeedGyro:
        return targets.parallax.SetSpeedGyro(whole());
    case SceneHandler::InitRandom:
        return controller.InitRandom(whole());
    case SceneHandler::OnRandomStarsType:
        return controller.OnRandomStarsType(std::get<bool>(value));
    case SceneHandler::SetBackgroundColor:
        return controller.SetBackgroundColor(std::get<Color>(value));
    case SceneHandler::SetStars:
        return controller.SetStars(whole());
    case SceneHandler::SetSpeedCamera:
        return controller.SetSpeedCamera(whole());
    }
}

} // namespace stardrift
