// App: see App.h. The order of construction here is the start-up order of the scene.
#include "app/App.h"

namespace stardrift {

namespace {

Context MakeContext(const AppServices& services, ScreenSize screen) {
    Context c;
    c.log = services.log;
    c.clock = services.clock;
    c.random = services.random;
    c.prefs = services.prefs;
    c.screen = screen;
    return c;
}

} // namespace

App::App(const AppServices& services, ScreenSize screen)
    : context_(MakeContext(services, screen)), scene_(context_) {
    assets_.Assemble(record_);
    BuildRig();
    BuildController();
    BindChannels();
}

void App::BuildRig() {
    // The dolly cart carries the rig; the pivot is what the parallax turns; the camera sits on it.
    SceneObject& rig = scene_.CreateObject("cameraRig");
    dolly_ = &rig.AddComponent<DollyCart>();
    SceneObject& pivot = rig.AddChild("cameraPivot");
    camera_ = &pivot.AddChild("camera").AddComponent<VirtualCamera>();
}

void App::BuildController() {
    SceneObject& controllerObject = scene_.CreateObject("appManager");
    controller_ = &controllerObject.AddComponent<AppManager>();
    controller_->S = &record_;
    controller_->camera = camera_;
    controller_->dolly = dolly_;
    controller_->renderPipeline = &context_.render;
    controller_->background = &background_;
    controller_->clockStart = &channels_.clockStart;
    controller_->clockStop = &channels_.clockStop;
    controller_->starsTypeEvent = &channels_.starsTypeEvent;

    // Created after the controller: its first-frame load calls the controller's Init.
    store_ = &scene_.CreateObject("appSettings").AddComponent<AppSettings>();
    store_->S = &record_;
}

void App::BindChannels() {
    AppSettings& store = *store_;
    AppManager& controller = *controller_;
    // The listener added last runs first: the store saves the drawn index before the set changes.
    bindings_.push_back(channels_.starsTypeEvent.AddListener([&controller](int s) { controller.SetStars(s); }));
    bindings_.push_back(channels_.starsTypeEvent.AddListener([&store](int s) { store.SaveStarsType(s); }));
    bindings_.push_back(channels_.clockAlarm.AddListener([&controller] { controller.OnClockAlarm(); }));
    bindings_.push_back(channels_.shakePhoneEvent.AddListener([&controller] { controller.OnShakePhone(); }));
    bindings_.push_back(
        channels_.orientationChange.AddListener([&controller](int o) { controller.OnOrientationChange(o); }));
    bindings_.push_back(channels_.updateColor.AddListener([&controller] { controller.SetBackgroundColor(); }));
    bindings_.push_back(channels_.updateColor.AddListener([&store] {
        store.SaveBackgroundColor();
        store.SaveColor1();
        store.SaveColor2();
    }));
}

} // namespace stardrift
