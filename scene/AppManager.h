// AppManager: the scene controller. Turns the settings held in shared variables into the state
// of the scene (field of view, render scale, target frame rate, background colour, star set,
// camera speed) and starts or stops the random clock. Acts only when called: the settings store
// calls Init through ins; every other operation is a handler bound where the scene is assembled.
// Invariant: no lookup reads outside its table or collection; absent references are skipped.
#pragma once

#include "engine/CameraRig.h"
#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/EventChannel.h"
#include "engine/Material.h"
#include "engine/SceneObject.h"
#include "engine/SingleInstance.h"
#include "settings/AplicationSettings.h"

#include <cstdint>

namespace stardrift {

struct PostProcessProfile; // carried for the scene's looks; nothing here uses it

class AppManager : public Component {
public:
    // The single instance, set when created and cleared when destroyed. May be null.
    static AppManager* ins;
    static bool isActive; // nothing reads or writes it

    const AplicationSettings* S = nullptr;
    VirtualCamera* camera = nullptr;
    DollyCart* dolly = nullptr;
    RenderSettings* renderPipeline = nullptr;

private:
    ObjectRef activeStars; // the star set this controller made; empty until the first SetStars

public:
    PostProcessProfile* volume = nullptr;
    Material* background = nullptr;   // "_Color2" is the background colour
    IntChannel* clockStart = nullptr; // payload: an index into randomTimerDATA
    VoidChannel* clockStop = nullptr;
    IntChannel* starsTypeEvent = nullptr;

    // Applies every setting: field of view, quality, frame rate, background, star set, camera
    // speed, then starts or stops the random clock.
    void Init();
    // Dolly speed from speedCameraDATA; an index outside falls back to speedCameraDef.
    void SetSpeedCamera(std::int32_t nr);
    // Replaces the star set by a fresh copy of template s (starsTypeDef when s is outside the
    // collection). With an empty collection, or the default outside too, nothing changes.
    void SetStars(std::int32_t s);
    void DestroyActiveStars();
    void SetBackgroundColor(const Color& c);
    void SetBackgroundColor();
    void InitRandom(std::int32_t t);
    void InitRandom();
    void OnRandomColor(bool b);
    void OnRandomStarsType(bool b);
    // Logs "CHANGE THEME"; with the random change on, raises starsTypeEvent with a uniformly
    // drawn template index (none when the collection is empty).
    void OnClockAlarm();
    void OnShakePhone();
    // Render scale from graphicQualityDATA; an index outside falls back to graphicQualityDef.
    void SetQuality(std::int32_t nr);
    void SetQuality();
    void SetGUIquality();
    // Target frame rate from fpsDATA; an index outside falls back to fpsDef.
    void SetFPS(std::int32_t nr);
    void SetFPS();
    void SetGUIFps();
    void OnOrientationChange(std::int32_t o);
    void UpdateCamerFOV();

    // The star set currently shown, or null.
    SceneObject* ActiveStars() const { return activeStars.Get(); }

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetFieldOfView(std::int32_t degrees);

    SingleInstance<AppManager> instance_{ins};
};

} // namespace stardrift
