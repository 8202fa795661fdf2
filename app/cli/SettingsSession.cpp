// SettingsSession: see SettingsSession.h.
#include "app/cli/SettingsSession.h"

#include <utility>

namespace stardrift {

// Assembles a session in dependency order: the context over the given services, the scene on that
// context, the record with its assets, and last the store component, which works on the session's
// own record through a pointer.
SettingsSession::SettingsSession(const AppServices& services, std::vector<Template> starSets)
    : context_(ContextServices(services, tweens_, sensors_, touch_)), scene_(context_) {
    record_.latitudeDef = services.place.latitude;
    record_.longitudeDef = services.place.longitude;
    assets_.Assemble(record_);
    for (Template& t : starSets) {
        assets_.starsDATA.Add(std::move(t));
    }
    store_ = &scene_.CreateObject("appSettings").AddComponent<AppSettings>();
    store_->S = &record_;
}

SettingsSession::~SettingsSession() = default;

} // namespace stardrift
