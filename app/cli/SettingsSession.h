// SettingsSession: the smallest assembly a settings command runs on: the settings record on its
// assets and the settings store (AppSettings) in a scene of its own, over the given services.
// The star-set templates fill the collection only so that StarsType has its range; nothing here
// builds them. There is no scene controller, rig or overlay: a reset reapplies nothing, as no
// scene is shown, while every save still goes through the store's own operations.
#pragma once

#include "app/App.h"
#include "engine/Context.h"
#include "engine/ManualSensors.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/TouchInput.h"
#include "engine/Tweens.h"
#include "settings/AppSettings.h"
#include "settings/SettingsAssets.h"

#include <vector>

namespace stardrift {

class SettingsSession {
public:
    // services as for the app (sensors, host and utility unused); ends the program with
    // CheckAppServices' line when a required one is missing. starSets are kept, never built.
    SettingsSession(const AppServices& services, std::vector<Template> starSets);
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;
    ~SettingsSession();

    Log& GetLog() const { return context_.GetLog(); }
    PreferenceStore& Prefs() const { return context_.GetPrefs(); }
    const AplicationSettings& Record() const { return record_; }
    AppSettings& Store() { return *store_; }

private:
    // The context's own services, which the store never uses but a context must have.
    TweenRunner tweens_;
    ManualSensors sensors_;
    TouchTracker touch_;
    Context context_;
    SettingsAssets assets_;
    AplicationSettings record_;
    Scene scene_;
    AppSettings* store_ = nullptr;
};

} // namespace stardrift
