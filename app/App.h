// App: the assembled scene. Builds the settings record on its shared-variable assets, the
// channels, the camera rig, the background material, the scene controller and the settings
// store, and binds each channel to its expected handler. Renders nothing: hosts draw it.
// Invariant: the controller is created before the store, so the store's first-frame load can
// reach the controller through its ins.
#pragma once

#include "platform/CameraRig.h"
#include "platform/Context.h"
#include "platform/EventChannel.h"
#include "platform/Material.h"
#include "platform/Scene.h"
#include "scene/AppManager.h"
#include "settings/AppSettings.h"
#include "settings/SettingsAssets.h"

#include <vector>

namespace stardrift {

// Every event channel of the system, as shared assets.
struct AppChannels {
    IntChannel clockStart{"clockStart"};
    VoidChannel clockStop{"clockStop"};
    VoidChannel clockAlarm{"clockAlarm"};
    FloatChannel clockTikTak{"clockTikTak"};
    IntChannel starsTypeEvent{"starsTypeEvent"};
    VoidChannel shakePhoneEvent{"shakePhoneEvent"};
    IntChannel orientationChange{"orientationChange"};
    VoidChannel zoomCamera{"zoomCamera"};
    VoidChannel updateColor{"updateColor"};
};

// What the outside world gives the app; each must outlive it.
struct AppServices {
    Log* log = nullptr;
    WallClock* clock = nullptr;
    Random* random = nullptr;
    PreferenceStore* prefs = nullptr;
};

class App {
public:
    App(const AppServices& services, ScreenSize screen);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs one frame of unscaledDeltaSeconds; the first one loads and applies the settings.
    void Step(float unscaledDeltaSeconds) { scene_.Step(unscaledDeltaSeconds); }

    Context& Ctx() { return context_; }
    Scene& GetScene() { return scene_; }
    SettingsAssets& Assets() { return assets_; }
    const AplicationSettings& Record() const { return record_; }
    AppChannels& Channels() { return channels_; }
    Material& Background() { return background_; }
    AppSettings& Store() { return *store_; }
    AppManager& Controller() { return *controller_; }
    VirtualCamera& Camera() { return *camera_; }
    DollyCart& Dolly() { return *dolly_; }

private:
    void BuildRig();
    void BuildController();
    void BindChannels();

    Context context_;
    SettingsAssets assets_;
    AplicationSettings record_;
    AppChannels channels_;
    Material background_{"background", {"_Color1", "_Color2", "_Color3"}};
    Scene scene_;
    DollyCart* dolly_ = nullptr;
    VirtualCamera* camera_ = nullptr;
    AppManager* controller_ = nullptr;
    AppSettings* store_ = nullptr;
    std::vector<Connection> bindings_;
};

} // namespace stardrift
