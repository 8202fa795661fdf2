// AppManager: see AppManager.h. Every table lookup goes through GuardedIndex, so an index from a
// stored entry, a control or a channel can never read outside its table.
#include "scene/AppManager.h"

#include "engine/Scene.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace stardrift {

AppManager* AppManager::ins = nullptr;
bool AppManager::isActive = false;

namespace {

// A negative index is turned away before the cast, so the comparison is between unsigned values.
// An empty table has no index inside it.
bool Inside(std::int32_t index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// index when it lies inside a table of count entries, else fallback when that does, else none.
std::optional<std::size_t> GuardedIndex(std::int32_t index, std::int32_t fallback, std::size_t count) {
    if (Inside(index, count)) {
        return static_cast<std::size_t>(index);
    }
    // With 3 entries and a fallback of 1, index 7 gives 1; if the fallback were 3 as well, the
    // result would be none and the caller changes nothing.
    if (Inside(fallback, count)) {
        return static_cast<std::size_t>(fallback);
    }
    return std::nullopt;
}

} // namespace

void AppManager::OnCreate() {
    instance_.Claim(*this);
}

void AppManager::OnDisable() {
    instance_.ReleaseIfDestroyed();
}

void AppManager::OnDestroy() {
    instance_.ReleaseIfDestroyed();
}

// Fits the camera to the screen, then passes each setting that exists through its setter; a
// missing one leaves what it controls as it was. S is used untested here, so it must be set before
// this runs.
void AppManager::Init() {
    UpdateCamerFOV();
    if (S->graphicQuality) {
        SetQuality(S->graphicQuality->Value());
    }
    if (S->fps) {
        SetFPS(S->fps->Value());
    }
    if (S->backgroundColor) {
        SetBackgroundColor(S->backgroundColor->Value());
    }
    if (S->starsType) {
        SetStars(S->starsType->Value());
    }
    if (S->speedCamera) {
        SetSpeedCamera(S->speedCamera->Value());
    }
    InitRandom();
}

// nr is a position in speedCameraDATA, not a speed.
void AppManager::SetSpeedCamera(std::int32_t nr) {
    const auto i = GuardedIndex(nr, S->speedCameraDef, S->speedCameraDATA.size());
    if (dolly && i) {
        dolly->speed = S->speedCameraDATA[*i];
    }
}

void AppManager::SetStars(std::int32_t s) {
    if (!S->starsDATA) {
        return;
    }
    const auto i = GuardedIndex(s, S->starsTypeDef, S->starsDATA->Count());
    if (!i) {
        return; // keep the current set rather than leave the scene without one
    }
    // The old set goes only once a replacement index is known. Choosing the index already shown
    // still destroys the set and builds it anew.
    DestroyActiveStars();
    activeStars = ObjectRef(GetScene().Instantiate(S->starsDATA->At(*i)));
}

void AppManager::DestroyActiveStars() {
    // The reference may be empty, as before the first SetStars, so it is resolved before anything
    // is destroyed.
    if (SceneObject* stars = activeStars.Get()) {
        GetScene().Destroy(*stars);
    }
    activeStars.Reset();
}

void AppManager::SetBackgroundColor(const Color& c) {
    if (background) {
        background->SetColor("_Color2", c);
    }
}

void AppManager::SetBackgroundColor() {
    if (S->backgroundColor) {
        SetBackgroundColor(S->backgroundColor->Value());
    }
}

void AppManager::InitRandom(std::int32_t t) {
    if (S->randomStarsType && S->randomStarsType->Value()) {
        if (clockStart) {
            clockStart->Raise(t);
        }
    } else if (clockStop) {
        clockStop->Raise();
    }
}

// Without a timer setting there is no value to start the clock with, so it is stopped instead.
void AppManager::InitRandom() {
    if (S->randomTimer) {
        InitRandom(S->randomTimer->Value());
    } else if (clockStop) {
        clockStop->Raise();
    }
}

// Unlike InitRandom, this goes by b alone and does not consult randomStarsType. When b is true but
// no timer setting exists, neither event is raised.
void AppManager::OnRandomColor(bool b) {
    if (b) {
        if (clockStart && S->randomTimer) {
            clockStart->Raise(S->randomTimer->Value());
        }
    } else if (clockStop) {
        clockStop->Raise();
    }
}

void AppManager::OnRandomStarsType(bool b) {
    OnRandomColor(b);
}

void AppManager::OnClockAlarm() {
    Ctx().GetLog().Write("CHANGE THEME");
    // The setting is read again at each alarm, so one that arrives after the switch was turned off
    // changes nothing.
    if (!S->randomStarsType || !S->randomStarsType->Value()) {
        return;
    }
    const std::size_t count = S->starsDATA ? S->starsDATA->Count() : 0;
    if (count == 0 || !starsTypeEvent) {
        return; // nothing to draw from
    }
    // Only announces the drawn index; the stars are not swapped here.
    starsTypeEvent->Raise(Ctx().GetRandom().Range(0, static_cast<std::int32_t>(count)));
}

void AppManager::OnShakePhone() {
    Ctx().GetLog().Write("SHAKE PHONE CHANGE COLOR");
}

void AppManager::SetQuality(std::int32_t nr) {
    const auto i = GuardedIndex(nr, S->graphicQualityDef, S->graphicQualityDATA.size());
    if (renderPipeline && i) {
        // Table entries are percentages: 75 becomes a render scale of 0.75.
        renderPipeline->renderScale = static_cast<float>(S->graphicQualityDATA[*i]) * 0.01f;
    }
}

void AppManager::SetQuality() {
    if (S->graphicQuality) {
        SetQuality(S->graphicQuality->Value());
    }
}

// Applies the GUI level without writing the stored setting, so SetQuality() without an argument
// can bring the user's choice back.
void AppManager::SetGUIquality() {
    SetQuality(S->graphicQualityGUIDef);
}

void AppManager::SetFPS(std::int32_t nr) {
    const auto i = GuardedIndex(nr, S->fpsDef, S->fpsDATA.size());
    if (i) {
        Ctx().render.targetFrameRate = S->fpsDATA[*i];
    }
}

void AppManager::SetFPS() {
    if (S->fps) {
        SetFPS(S->fps->Value());
    }
}

// Works as SetGUIquality does: the stored rate stays untouched and SetFPS() restores it.
void AppManager::SetGUIFps() {
    SetFPS(S->fpsGUIDef);
}

void AppManager::OnOrientationChange(std::int32_t o) {
    // Only 1 selects fovV; every other value takes fovH.
    if (o == 1) {
        Ctx().GetLog().Write("ORIENTATION ||| ");
        SetFieldOfView(S->fovV);
    } else {
        Ctx().GetLog().Write("ORIENTATION ---");
        SetFieldOfView(S->fovH);
    }
}

void AppManager::UpdateCamerFOV() {
    const ScreenSize& screen = Ctx().screen;
    // A square screen counts as upright: 1080 x 1080 gets fovV.
    if (screen.width > screen.height) {
        Ctx().GetLog().Write("CAMERA ----");
        SetFieldOfView(S->fovH);
    } else {
        Ctx().GetLog().Write("CAMERA ||||");
        SetFieldOfView(S->fovV);
    }
}

void AppManager::SetFieldOfView(std::int32_t degrees) {
    if (camera) {
        camera->lens.fieldOfView = static_cast<float>(degrees);
    }
}

} // namespace stardrift
