// SettingsSession: see SettingsSession.h.
#include "app/SettingsSession.h"

#include <utility>

namespace stardrift {

namespace {

// Sets up a settings session in its constructor: the services are checked, a failure going to
// FailWiring, before the context and scene are built on them, then the record, the star sets and
// the store are put together.
Services SessionServices(const AppServices& services, Tweens& tweens, Sensors& sensors, TouchInput& touch) {
    if (const Status checked = CheckAppServices(services); !checked) {
        FailWiring(checked.Error());
    }
    Services s;
    s.log = services.log;
    s.clock = services.clock;
    s.random = services.random;
    s.prefs = services.prefs;
    s.sensors = &sensors;
    s.tweens = &tweens;
    s.touch = &touch;
    return s;
}

} // namespace

SettingsSession::SettingsSession(const AppServices& services, std::vector<Template> starSets)
    : context_(SessionServices(services, tweens_, sensors_, touch_)), scene_(context_) {
    assets_.Assemble(record_);
    for (Template& t : starSets) {
        assets_.starsDATA.Add(std::move(t));
    }
    store_ = &scene_.CreateObject("appSettings").AddComponent<AppSettings>();
    // The store works on the session's own record, so it must not be used after the session ends.
    store_->S = &record_;
}

SettingsSession::~SettingsSession() = default;

} // namespace stardrift
