// App: see App.h. The order of construction here is the start-up order of the scene.
#include "app/App.h"

#include "app/ControllerWiring.h"
#include "engine/DollyCartMotion.h"
#include "scene/CameraGyroRot.h"
#include "scene/MoveCamera.h"
#include "scene/MoveTraget.h"
#include "scene/Orientation.h"
#include "scene/RandomClock.h"
#include "scene/ShakePhon.h"
#include "scene/TrackManager.h"
#include "scene/ZoomCamera.h"

#include <cmath>

namespace stardrift {

namespace {

// Assembles one scene into a running wallpaper and flattens it into a view for each frame drawn.
// The constructor creates the components in start-up order and hands them raw pointers to the
// record, channels and camera paths the app owns. Listeners are bound last, once the components
// they call exist. From then on a component raises a channel and a listener kept in bindings_
// calls the other side, so the two ends need not know each other.
constexpr float kShakeThresholdG = 2.5f;
constexpr float kMinShakeIntervalSeconds = 1.0f;

// The context's services: the app's own tweens and touch, and its own sensors when none came.

Pose WorldPose(const SceneObject& object) {
    const Transform& t = object.GetTransform();
    // The scale is the product of the local scales up the parent chain, axis by axis: a local 2
    // under parents of 3 and 0.5 gives 3.
    Vec3 scale = t.localScale;
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) {
        scale = scale.Scaled(p->GetTransform().localScale);
    }
    return {t.Position(), t.Rotation(), scale};
}

} // namespace

// Stops at the first null in the order log, clock, random, prefs, so with clock and prefs both
// missing only the clock is named. The optional services are not looked at.
Status CheckAppServices(const AppServices& services) {
    if (!services.log) {
        return Failure("AppServices::log is missing: give the app a Log (StderrLog, or FakeLog in tests)");
    }
    if (!services.clock) {
        return Failure(
            "AppServices::clock is missing: give the app a WallClock (SystemWallClock, or FakeWallClock in "
            "tests)");
    }
    if (!services.random) {
        return Failure(
            "AppServices::random is missing: give the app a Random (SystemRandom, or FakeRandom in tests)");
    }
    if (!services.prefs) {
        return Failure("AppServices::prefs is missing: give the app a PreferenceStore (the SQLite store, or "
                       "FakePreferenceStore in tests)");
    }
    return {};
}

// The place is replaced only on success; otherwise the one passed in stays. log is a parameter of
// its own, so services.log may still be unset here.
AppServices WithSystemPlace(AppServices services, Log& log) {
    Result<ZonePlace> place = SystemZonePlace();
    if (place) {
        services.place = *place;
    } else {
        HostLine(log, "the default place is 0, 0: " + place.Error());
    }
    return services;
}

Services ContextServices(const AppServices& services, Tweens& tweens, Sensors& ownSensors,
                         TouchInput& touch) {
    // Checked before any pointer is copied: App calls this from its initializer list, so a missing
    // service stops the start before the context or the scene exists.
    if (const Status checked = CheckAppServices(services); !checked) {
        FailWiring(checked.Error());
    }
    Services s;
    s.log = services.log;
    s.clock = services.clock;
    s.random = services.random;
    s.prefs = services.prefs;
    s.sensors = services.sensors ? services.sensors : &ownSensors;
    s.tweens = &tweens;
    s.touch = &touch;
    s.host = services.host;
    s.utility = services.utility;
    return s;
}

// Members are built in the order of their declaration, so the tweens, sensors and touch exist
// before the context takes their addresses. cameraPaths_ comes before scene_ and thus outlives it,
// which the raw path pointers in the cart and the track manager need.
App::App(const AppServices& services, ScreenSize screen, AppContent content)
    : context_(ContextServices(services, tweens_, ownSensors_, touch_), screen),
      cameraPaths_(std::move(content.cameraPaths)), scene_(context_) {
    // Set before the controller and the colour bindings get the background, so their first calls
    // are covered too.
    background_.onUnknownProperty = [this](std::string_view property) {
        HostLine(context_.GetLog(),
                 "the background has no colour property \"" + std::string(property) + "\"; ignored");
    };
    // The record needs its default place before the first frame, when the store loads the
    // settings.
    record_.latitudeDef = services.place.latitude;
    record_.longitudeDef = services.place.longitude;
    assets_.Assemble(record_);
    for (Template& t : content.starSets) {
        assets_.starsDATA.Add(std::move(t));
    }
    tweensFacility_ = tweens_.AttachTo(scene_);
    touchFacility_ = touch_.AttachTo(scene_);

    BuildController();
    overlay_ =
        std::make_unique<Overlay>(scene_, record_, assets_, channels_, clockPercent_, services.identity);
    pointer_ = std::make_unique<PointerRouter>(overlay_->Root(), context_.screen, touch_);
    store_ = &scene_.CreateObject("appSettings").AddComponent<AppSettings>();
    store_->S = &record_;
    BuildRig();
    BuildWatchers();
    // The overlay was made before the store and the parallax, so it receives them only now; this
    // call must stay after BuildRig, which sets parallax_.
    overlay_->Bind(*store_, *controller_, *parallax_);
    // Dereferences store_, controller_, clock_ and zoom_, so it has to follow BuildRig and
    // BuildWatchers.
    BindChannels();
    BindGradientColours();
    BindSwipe();
}

// Destruction runs in reverse order of declaration: bindings_ goes before the overlay, the scene
// and the channels, so the listeners are detached while what they refer to is still alive.
App::~App() = default;

void App::BuildController() {
    controller_ = &AddController(scene_, {record_, context_.render, background_, channels_});
}

void App::BuildRig() {
    // The base is what a swipe shifts sideways; the cart carries the camera along the path in the
    // base's space; the pivot is what the parallax turns; the camera sits on the pivot.
    SceneObject& base = scene_.CreateObject("cameraBase");
    mover_ = &base.AddComponent<MoveCamera>();
    SceneObject& cart = base.AddChild("dollyCart");
    dolly_ = &cart.AddComponent<DollyCart>();
    // The cart only borrows the path, and with no content it gets null. TrackManager later
    // receives the same paths, so the cart starts on the first entry of that list.
    dolly_->path = cameraPaths_.empty() ? nullptr : cameraPaths_.front().get();
    cart.AddComponent<DollyCartMotion>();
    SceneObject& pivot = cart.AddChild("cameraPivot");
    SceneObject& cameraObject = pivot.AddChild("camera");
    camera_ = &cameraObject.AddComponent<VirtualCamera>();
    camera_->lens.fieldOfView = 0.0f; // the zoom opens it from 0
    context_.mainCamera = camera_;
    zoom_ = &cameraObject.AddComponent<ZoomCamera>();
    zoom_->S = &record_;
    zoom_->CfreeLook = camera_;

    parallax_ = &scene_.CreateObject("parallax").AddComponent<CameraGyroRot>();
    parallax_->S = &record_;
    // The parallax lives on a top-level object of its own and reaches into the rig by reference.
    // Turning the pivot moves the camera's view without touching the pose of the cart above it.
    parallax_->camSpirit = ObjectRef(pivot);

    // Completes the controller made in BuildController; it must happen before the first step, when
    // the controller may already set the lens and the speed.
    WireControllerRig(*controller_, *camera_, *dolly_);
}

void App::BuildWatchers() {
    SceneObject& clockObject = scene_.CreateObject("randomClock");
    clock_ = &clockObject.AddComponent<RandomClock>();
    clock_->S = &record_;
    clock_->clockAlarm = &channels_.clockAlarm;
    clock_->clockTikTak = &channels_.clockTikTak;
    // The same variable the overlay was given in the constructor: the two share its value
    // directly, with no channel between them.
    clock_->clockPercent = &clockPercent_;

    SceneObject& sensors = scene_.CreateObject("sensors");
    ShakePhon& shake = sensors.AddComponent<ShakePhon>();
    shake.S = &record_;
    shake.ShakeDetectionThreshold = kShakeThresholdG;
    shake.MinShakeInterval = kMinShakeIntervalSeconds;
    shake.shakePhoneEvent = &channels_.shakePhoneEvent;
    Orientation& orientation = sensors.AddComponent<Orientation>();
    orientation.orientationChange = &channels_.orientationChange;

    TrackManager& tracks = scene_.CreateObject("trackManager").AddComponent<TrackManager>();
    tracks.dollyCart = dolly_;
    for (const auto& path : cameraPaths_) {
        // These point at the paths themselves, not at slots of the vector, so cameraPaths_ must
        // not drop a path while the scene lives.
        tracks.tracks.push_back(path.get());
    }

    SceneObject& glow = scene_.CreateObject("fingerGlow");
    glow.GetTransform().localPosition = MoveTraget::kRest;
    glow.AddComponent<MoveTraget>();
    StarField& glowStar = glow.AddComponent<StarField>();
    // A single star at the object's own origin. BuildRenderView collects it like the other star
    // fields, with the object's world pose, so the glow is drawn wherever its object stands.
    glowStar.stars.push_back(Star{{0, 0, 0}, {0.55f, 0.75f, 1.0f, 0.7f}, 90.0f, 0.0f});
}

void App::BindChannels() {
    // The lambdas below capture these references by reference, which binds them to the components
    // and not to this function's locals, so they stay valid after it returns.
    AppSettings& store = *store_;
    AppManager& controller = *controller_;
    RandomClock& clock = *clock_;
    ZoomCamera& zoom = *zoom_;
    // The Connection has to be kept: a listener lasts only as long as its entry in bindings_.
    auto bind = [this](Connection c) { bindings_.push_back(std::move(c)); };
    // The controller raises clockStart and clockStop; the clock answers on clockAlarm, which leads
    // back to the controller.
    bind(channels_.clockStart.AddListener([&clock](int t) { clock.StartClock(t); }));
    bind(channels_.clockStop.AddListener([&clock] { clock.StopClock(); }));
    bind(channels_.clockAlarm.AddListener([&controller] { controller.OnClockAlarm(); }));
    bind(channels_.clockTikTak.AddListener([this](float f) { overlay_->OnTikTak(f); }));
    // The listener added last runs first: the store saves the drawn index before the set changes.
    bind(channels_.starsTypeEvent.AddListener([&controller](int s) { controller.SetStars(s); }));
    bind(channels_.starsTypeEvent.AddListener([&store](int s) { store.SaveStarsType(s); }));
    bind(channels_.shakePhoneEvent.AddListener([&controller] { controller.OnShakePhone(); }));
    bind(
        channels_.orientationChange.AddListener([&controller](int o) { controller.OnOrientationChange(o); }));
    bind(channels_.zoomCamera.AddListener([&zoom] { zoom.ZoomStart(); }));
    bind(channels_.updateColor.AddListener([&controller] { controller.SetBackgroundColor(); }));
    // Added after the SetBackgroundColor listener, so by the rule noted for starsTypeEvent it runs
    // first: the colours are saved, then the background is set.
    bind(channels_.updateColor.AddListener([this, &store] {
        // The three colours are one choice: saved together or not at all.
        PreferenceStore::Transaction colours = context_.GetPrefs().Begin();
        store.SaveBackgroundColor();
        store.SaveColor1();
        store.SaveColor2();
        (void)colours.Commit(); // a failure is the store's WriteStatus, as for every save
    }));
    // This channel and the three after it carry no value, so the new choice must be in the record
    // before the raise.
    bind(channels_.interfaceQuality.AddListener([&controller] { controller.SetGUIquality(); }));
    bind(channels_.interfaceFps.AddListener([&controller] { controller.SetGUIFps(); }));
    bind(channels_.wallpaperQuality.AddListener([&controller] { controller.SetQuality(); }));
    bind(channels_.wallpaperFps.AddListener([&controller] { controller.SetFPS(); }));
}

void App::BindGradientColours() {
    // The glow colours follow their variables: once now, and on every change (the load included).
    background_.SetColor("_Color1", assets_.color1.Value());
    // color2 feeds _Color3, not _Color2: that one is the base colour, which belongs to the
    // controller.
    background_.SetColor("_Color3", assets_.color2.Value());
    bindings_.push_back(
        assets_.color1.AddChangedCallback([this](const Color& c) { background_.SetColor("_Color1", c); }));
    bindings_.push_back(
        assets_.color2.AddChangedCallback([this](const Color& c) { background_.SetColor("_Color3", c); }));
}

void App::BindSwipe() {
    // A horizontal swipe of more than a fifth of the screen's width moves the camera sideways:
    // the finger that went down first is followed until it lifts.
    bindings_.push_back(touch_.OnFingerUpdate([this](const Finger& f) {
        // Only the first update is stored; later ones, from this finger or another, leave the
        // start point alone until the swipe ends.
        if (!swipeStart_) {
            swipeStart_ = f;
        }
    }));
    bindings_.push_back(touch_.OnFingerUp([this](const Finger& f) {
        // Another finger lifting does not end the swipe: while finger 0 is followed, finger 1
        // going up changes nothing.
        if (!swipeStart_ || swipeStart_->index != f.index) {
            return;
        }
        const float dx = f.screenX - swipeStart_->screenX;
        // Cleared before the distance is tested, so a stroke that is too short ends here as well.
        // A finger still down then starts a new swipe at its next update.
        swipeStart_.reset();
        // On a screen 1080 wide the limit is 216: a dx of -300 moves left, 300 moves right, and
        // 216 exactly does nothing. Only screenX counts, whatever the vertical travel.
        if (std::fabs(dx) > static_cast<float>(context_.screen.width) / 5.0f) {
            dx < 0.0f ? mover_->MoveLeft() : mover_->MoveRight();
        }
    }));
}

// Returns the app's single view_, which the next call overwrites. It points at live components, so
// it must be used before the scene changes or the app goes.
const RenderView& App::BuildRenderView(int width, int height) {
    // Clearing keeps the vectors' capacity, so a scene of steady size needs no new allocation for
    // its draws.
    starDraws_.clear();
    skyDraws_.clear();
    for (std::size_t i = 0; i < scene_.RootCount(); ++i) {
        scene_.Root(i).ForEachActiveComponent<StarField>([this](StarField& field) {
            starDraws_.push_back({&field, WorldPose(field.Object())});
        });
        scene_.Root(i).ForEachActiveComponent<SkyMesh>([this](SkyMesh& mesh) {
            skyDraws_.push_back({&mesh, WorldPose(mesh.Object())});
        });
    }
    // The size is the caller's target and is not written to context_.screen, which the swipe
    // measures against.
    view_.width = width;
    view_.height = height;
    view_.renderScale = context_.render.renderScale;
    view_.time = context_.time.time;
    // Passing through WorldPose gathers the whole rig: swipe shift, path position and parallax
    // turn are all in the camera's parents.
    view_.camera.pose = WorldPose(camera_->Object());
    view_.camera.fieldOfView = camera_->lens.fieldOfView;
    view_.camera.nearClip = camera_->lens.nearClip;
    view_.camera.farClip = camera_->lens.farClip;
    view_.background.base = background_.GetColor("_Color2").value_or(Color{});
    view_.background.glowTop = background_.GetColor("_Color1").value_or(Color{});
    view_.background.glowBottom = background_.GetColor("_Color3").value_or(Color{});
    view_.background.revision = background_.Revision();
    view_.stars = starDraws_;
    view_.skyMeshes = skyDraws_;
    // The labels are placed again for every frame drawn (the frame-time label's text moves).
    overlay_->Layer().Draw();
    view_.ui = &overlay_->Root();
    view_.labels = &overlay_->Layer();
    view_.pointer = pointer_.get();
    view_.overlayShown = pointer_->OverlayShown();
    // Read once, so the notice and its opacity belong to the same instant. ShowNotices sets both
    // pointers together; without them the 0 is never used.
    const double now = noticeClock_ != nullptr ? noticeClock_->NowSeconds() : 0.0;
    view_.chrome.notice = notice_ != nullptr ? notice_->Shown(now) : nullptr;
    view_.chrome.noticeAlpha = notice_ != nullptr ? notice_->Opacity(now) : 0.0f;
    view_.chrome.backButton = pointer_->BackButtonShown();
    view_.chrome.backPressed = pointer_->BackPressed();
    return view_;
}

} // namespace stardrift
