// App: the assembled wallpaper. Builds the settings record on its shared-variable assets, every
// channel, the camera rig (path → base → dolly cart → pivot → camera), the scene's components,
// the overlay as a UI model, and binds each channel and widget notification to the handlers the
// components offer. Renders nothing itself: a host reads RenderView() and draws it, and feeds its
// pointer events to Pointer(), the overlay's one router.
//
// Creation order is start-up order (first-frame runs in creation order):
//   appManager (its ins must exist before the store's first frame) → canvas (the overlay; its
//   controller subscribes to the host when created) → appSettings (loads, then Init) → the rig
//   with the parallax and the zoom (they read loaded settings in their first frame) → clock,
//   sensors' watchers, path changer, finger glow.
#pragma once

#include "app/AppChannels.h"
#include "app/BuildIdentity.h"
#include "app/overlay/Overlay.h"
#include "app/overlay/ZonePlace.h"
#include "engine/CameraRig.h"
#include "engine/Context.h"
#include "engine/EventChannel.h"
#include "engine/ManualSensors.h"
#include "engine/Material.h"
#include "engine/PointerRouter.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/TouchInput.h"
#include "engine/Tweens.h"
#include "platform/HostNotice.h"
#include "platform/MonotonicClock.h"
#include "scene/AppManager.h"
#include "settings/AppSettings.h"
#include "settings/SettingsAssets.h"

#include <memory>
#include <optional>
#include <vector>

namespace stardrift {

class CameraGyroRot;
class MoveCamera;
class RandomClock;
class TrackManager;
class ZoomCamera;

// What the outside world gives the app; each must outlive it. The app makes the rest of its
// context's services (tweens, touch) itself. Checked when the app is made: without a required
// one the app refuses to start, with the line CheckAppServices gives.
struct AppServices {
    Log* log = nullptr;                     // required
    WallClock* clock = nullptr;             // required
    Random* random = nullptr;               // required
    PreferenceStore* prefs = nullptr;       // required
    Sensors* sensors = nullptr;             // optional: without, the app keeps its own, at rest
    WallpaperHost* host = nullptr;          // optional: the settings canvas then subscribes to nothing
    DeviceUtility* utility = nullptr;       // optional: links, share and review are then skipped
    ZonePlace place{};                      // the default Latitude and Longitude (SystemZonePlace on a host)
    AppIdentity identity = BuildIdentity(); // who the app is: its name, maker, pages, version
};

// services with the system time zone's place as the default place; a damaged zone table is one
// host line on log, and the place stays 0/0.
AppServices WithSystemPlace(AppServices services, Log& log);

// Ok when every required service is set; otherwise the line naming the first one missing and
// what to give, as "AppServices::log is missing: give the app a Log (StderrLog, or FakeLog in
// tests)".
Status CheckAppServices(const AppServices& services);

// The context's services for a scene of the app's kind (the app, the settings session, the colours
// demo): the given ones once checked (a missing required one ends the program with
// CheckAppServices' line), the given sensors or else ownSensors, and the scene's own tweens and
// touch input. Each reference must outlive the context made from the result.
Services ContextServices(const AppServices& services, Tweens& tweens, Sensors& ownSensors, TouchInput& touch);

// The star sets and camera paths the app shows; given before the first frame.
struct AppContent {
    std::vector<Template> starSets;
    std::vector<std::unique_ptr<CameraPath>> cameraPaths;
};

class App {
public:
    // Ends the program with CheckAppServices' line when a required service is missing.
    App(const AppServices& services, ScreenSize screen, AppContent content = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // Runs one frame of unscaledDeltaSeconds; the first one loads and applies the settings.
    void Step(float unscaledDeltaSeconds) { scene_.Step(unscaledDeltaSeconds); }

    // The frame as a renderer sees it, rebuilt from the scene into storage the app keeps.
    const RenderView& BuildRenderView(int width, int height);

    Context& Ctx() { return context_; }
    Scene& GetScene() { return scene_; }
    SettingsAssets& Assets() { return assets_; }
    const AplicationSettings& Record() const { return record_; }
    AppChannels& Channels() { return channels_; }
    Material& Background() { return background_; }
    Overlay& GetOverlay() { return *overlay_; }
    TouchTracker& Touch() { return touch_; }
    // The overlay's pointer input: hit-tests the overlay at the scene's screen size and hands
    // presses on nothing to Touch() as fingers. Hosts call it between frames.
    PointerRouter& Pointer() { return *pointer_; }
    AppSettings& Store() { return *store_; }
    AppManager& Controller() { return *controller_; }
    VirtualCamera& Camera() { return *camera_; }
    DollyCart& Dolly() { return *dolly_; }
    MoveCamera& Mover() { return *mover_; }
    CameraGyroRot& Parallax() { return *parallax_; }
    // The app's own sensors, when none were given; the host may set their readings.
    ManualSensors& OwnSensors() { return ownSensors_; }
    // The host's notice, read at clock's time by each BuildRenderView into the view's chrome;
    // both must outlive the app. Without, a frame shows no toast.
    void ShowNotices(const HostNotice& notice, MonotonicClock& clock) {
        notice_ = &notice;
        noticeClock_ = &clock;
    }

private:
    void BuildController();
    void BuildRig();
    void BuildWatchers();
    void BindChannels();
    void BindGradientColours();
    void BindSwipe();

    // The app's own services outlive the scene: components release their animations and
    // subscriptions when destroyed.
    TweenRunner tweens_;
    ManualSensors ownSensors_;
    TouchTracker touch_;
    Context context_;
    SettingsAssets assets_;
    AplicationSettings record_;
    AppChannels channels_;
    FloatVariable clockPercent_{"clockPercent"};
    Material background_{"background", {"_Color1", "_Color2", "_Color3"}};
    std::vector<std::unique_ptr<CameraPath>> cameraPaths_;
    Scene scene_;
    // After the runner and the tracker: members go in reverse order, so these detach first.
    Connection tweensFacility_;
    Connection touchFacility_;
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<PointerRouter> pointer_; // reads the overlay's tree, the screen and the touch
    AppManager* controller_ = nullptr;
    AppSettings* store_ = nullptr;
    DollyCart* dolly_ = nullptr;
    MoveCamera* mover_ = nullptr;
    CameraGyroRot* parallax_ = nullptr;
    VirtualCamera* camera_ = nullptr;
    ZoomCamera* zoom_ = nullptr;
    RandomClock* clock_ = nullptr;
    std::vector<Connection> bindings_;
    std::optional<Finger> swipeStart_;  // where the finger doing a swipe was first seen
    std::vector<StarDraw> starDraws_;   // reused by BuildRenderView
    std::vector<SkyMeshDraw> skyDraws_; // likewise
    RenderView view_;
    const HostNotice* notice_ = nullptr;
    MonotonicClock* noticeClock_ = nullptr;
};

} // namespace stardrift
