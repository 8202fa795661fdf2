// Overlay: the settings overlay assembled as a UI model: the canvas with its controller, the
// open-settings button, the settings panel (whose lifecycle relay switches the render modes),
// the windows, every setting widget with its binder, the colour pickers, the clock dial and the
// frame-time label. Every element is findable by name. Bind connects each widget's change
// notification to the store's save and the handler that applies it, so a change made in the
// overlay runs the same road as one made anywhere else. Draws nothing: hosts draw the model.
#pragma once

#include "app/AppChannels.h"
#include "engine/Scene.h"
#include "engine/SharedVariable.h"
#include "engine/UiOverlay.h"
#include "settings/AplicationSettings.h"
#include "settings/SettingsAssets.h"
#include "settings/SettingsTable.h"
#include "ui/AppIdentity.h"

#include <functional>
#include <string_view>
#include <vector>

namespace stardrift {

class AppManager;
class AppSettings;
class CameraGyroRot;
class CanManager;
struct SceneTargets;
class ClockShape;

class Overlay {
public:
    // Builds the tree at the top level of scene (objects and components created at once).
    Overlay(Scene& scene, const AplicationSettings& record, SettingsAssets& assets, AppChannels& channels,
            FloatVariable& clockPercent, AppIdentity identity = {});
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Connects the widgets to the store and the handlers; call once, after they exist.
    void Bind(AppSettings& store, AppManager& controller, CameraGyroRot& parallax);

    // The dial's handler of the clock's progress reports.
    void OnTikTak(float f);
    // Shows the stored values in every widget without notifying (after a reset, say).
    void ShowStoredValues();

    // The element named name, or null.
    SceneObject* Find(std::string_view name) const;
    CanManager& Canvas() const { return *canvas_; }
    // Where immediate-mode labels are drawn each frame (the frame-time label).
    OverlayLayer& Layer() { return layer_; }
    SceneObject& Root() const { return *root_; }

private:
    void BuildPanel(SceneObject& panel);
    void BuildButtons(SceneObject& panel);
    // The line of a row the panel shows; a colour picker's is built with the colours window.
    void BuildSetting(SceneObject& panel, const SettingDescriptor& s);
    void BuildClock(SceneObject& panel);
    void BuildPlace(SceneObject& panel);
    void ConnectPlaceSliders(SceneObject& panel);
    void BuildWindows(SceneObject& windows);
    void BuildAbout(SceneObject& windows);
    void BuildResetQuestion(SceneObject& windows);
    void BuildPicker(SceneObject& parent, const char* name, const char* label, ColorVariable& variable);
    SceneObject& Dropdown(SceneObject& parent, const char* name, IntVariable& value,
                          std::vector<std::string> options);
    // An index row's slider over its table, or a place row's over its range with its value beside.
    SceneObject& Slider(SceneObject& parent, const SettingDescriptor& s);
    SceneObject& Toggle(SceneObject& parent, const char* name, BoolVariable& value);
    void BindSetting(AppSettings& store, const SceneTargets& targets, const SettingDescriptor& s);
    void BindButtons(AppSettings& store);
    void ShowStoredValue(const SettingDescriptor& s);
    // Binds action to the button's clicks; nothing for a button this build does not show.
    void OnClick(const char* button, std::function<void()> action);

    Scene& scene_;
    const AplicationSettings& record_;
    SettingsAssets& assets_;
    AppChannels& channels_;
    FloatVariable& clockPercent_;
    const AppIdentity identity_;
    OverlayLayer layer_;
    SceneObject* root_ = nullptr;
    CanManager* canvas_ = nullptr;
    ClockShape* dial_ = nullptr;
    std::vector<Connection> bindings_;
};

} // namespace stardrift
