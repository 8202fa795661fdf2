// CanManager: see CanManager.h.
#include "ui/CanManager.h"

#include "engine/Context.h"
#include "engine/Scene.h"
#include "platform/DeviceUtility.h"
#include "ui/ShareLook.h"

#include <cstdint>
#include <string>

namespace stardrift {

CanManager* CanManager::ins = nullptr;

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

} // namespace

// Without a host no handlers are registered, but Init still runs. The handlers capture this, so
// they must be released before the controller goes away; OnDisable does that on destruction.
void CanManager::OnCreate() {
    instance_.Claim(*this);
    if (WallpaperHost* host = Ctx().Host()) {
        onScreenStatus_ = host->AddScreenStatusHandler([this](ScreenStatus s) { OnScreenDisplayStatus(s); });
        onActivity_ = host->AddActivityHandler([this](bool b) { OnEnterActivity(b); });
        onPreview_ = host->AddPreviewHandler([this](bool b) { OnServiceIsInPreview(b); });
        onDarkMode_ = host->AddDarkModeHandler([this](bool b) { OnDarkModeEnable(b); });
    }
    Init();
}

// A destroyed controller leaves the scene at once, so it stops being reachable, and stops
// hearing the host, at once too.
void CanManager::OnDisable() {
    // Merely hiding the controller keeps its claim and its handlers, so it still reacts to the
    // host while hidden.
    if (!Destroyed()) {
        return;
    }
    instance_.ReleaseIfDestroyed();
    onScreenStatus_.Release();
    onActivity_.Release();
    onPreview_.Release();
    onDarkMode_.Release();
}

void CanManager::OnDestroy() {
    instance_.ReleaseIfDestroyed();
}

// Utility must be stored first because isActivity reads it. With no utility the answer is false,
// and the settings button starts hidden.
void CanManager::Init() {
    Utility = Ctx().Utility();
    CloseALLWindows();
    SetActive(openSettingsButton, isActivity());
}

void CanManager::SetActive(const ObjectRef& ref, bool active) {
    if (SceneObject* o = ref.Get()) {
        o->SetActive(active);
    }
}

// Only direct children are closed; objects nested inside a window keep their own active flag.
void CanManager::CloseALLWindows() {
    SceneObject* w = windows.Get();
    if (!w) {
        return;
    }
    // The count is read each time: a window's disabling may change the list.
    for (std::size_t i = 0; i < w->ChildCount(); ++i) {
        w->Child(i).SetActive(false);
    }
}

bool CanManager::isActivity() {
    return Utility ? Utility->isActivity() : false;
}

void CanManager::OnOpenWindow(SceneObject* element) {
    if (element) {
        element->SetActive(true);
    }
}

void CanManager::OnCloseWindow(SceneObject* element) {
    if (element) {
        element->SetActive(false);
    }
}

void CanManager::SetOpenSettingsButtonActive(bool active) {
    SetActive(openSettingsButton, active);
}

void CanManager::SetWallpaper() {
    if (WallpaperHost* host = Ctx().Host()) {
        host->OpenPreview();
    }
}

// LockedAndOn always zooms. Unlocked zooms only if the previous status was not LockedAndOn, so
// going from LockedAndOn to Unlocked raises the channel once, not twice.
void CanManager::OnScreenDisplayStatus(ScreenStatus status) {
    CloseALLWindows();
    const bool zoom = status == ScreenStatus::LockedAndOn ||
                      (status == ScreenStatus::Unlocked && lastState != ScreenStatus::LockedAndOn);
    if (zoom && zoomCamera) {
        zoomCamera->Raise();
    }
    // Stored last, because the zoom test above needs the previous status.
    lastState = status;
}

void CanManager::OnEnterActivity(bool inActivity) {
    CloseALLWindows();
    SetActive(settingsPanel, false);
    SetActive(openSettingsButton, inActivity);
    Ctx().GetLog().Write(std::string("-----ACTIVITY:") + TrueFalse(inActivity));
}

// Leaving the preview hides the panel and the button just as entering does; the flag changes only
// the log line. The button returns through OnEnterActivity, SetOpenSettingsButtonActive or a new
// Init.
void CanManager::OnServiceIsInPreview(bool preview) {
    CloseALLWindows();
    SetActive(settingsPanel, false);
    SetActive(openSettingsButton, false);
    Ctx().GetLog().Write(std::string("-----PREVIEW:") + TrueFalse(preview));
}

void CanManager::OnDarkModeEnable(bool) {}

// Every third call asks for a review and the others open the store page: 0 reviews, 1 and 2 rate,
// 3 reviews. The count goes up in both branches, even when there is no utility to act on it.
void CanManager::OnStartReview() {
    IntVariable* counter = S ? S->rateCount : nullptr;
    if (!counter) {
        return;
    }
    const std::int32_t n = counter->Value();
    // % truncates, so the remainder keeps the sign of n: -1 and -2 open the store page.
    if (n % 3 != 0) {
        Ctx().GetLog().Write("RATE IT : " + std::to_string(n));
        OnRateIt();
    } else {
        Ctx().GetLog().Write("START REVIEW : " + std::to_string(n));
        if (Utility) {
            Utility->startReview();
        }
    }
    // Unsigned addition wraps instead of overflowing; the conversion back is modular.
    const auto next = static_cast<std::uint32_t>(counter->Value()) + 1u;
    counter->SetValue(static_cast<std::int32_t>(next));
}

void CanManager::OpenUri(std::string_view uri) {
    if (Utility && !uri.empty()) {
        Utility->OpenUriIntent(uri);
    }
}

void CanManager::OnRateIt() {
    // The check is needed here because the link's fixed prefix is never empty, so OpenUri would
    // not stop a link with no id.
    if (!identity.packageId.empty()) {
        OpenUri(StoreDetailsLink(identity.packageId));
    }
}
void CanManager::OnAdvEvent(std::string_view packageId) {
    OpenUri(StoreDetailsLink(packageId));
}
void CanManager::OnGetMore() {
    if (!identity.publisher.empty()) {
        OpenUri(StoreSearchLink(identity.publisher));
    }
}
void CanManager::OnFacebookBotton() {
    OpenUri(identity.facebookUrl);
}
void CanManager::OnTwitterBotton() {
    OpenUri(identity.twitterUrl);
}
void CanManager::OnBrisvelBotton() {
    OpenUri(identity.websiteUrl);
}

void CanManager::OnShareBotton() {
    if (!Utility) {
        return;
    }
    // The look line is optional: without settings, or when the line is empty, the greeting goes
    // out alone with no trailing line break.
    const std::string look = S ? LookLine(*S) : std::string();
    Utility->Share(ShareSubject(identity), ShareGreeting(identity) + (look.empty() ? "" : "\n" + look));
}

} // namespace stardrift
