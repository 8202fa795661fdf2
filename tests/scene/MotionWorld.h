// MotionWorld: a scene on fakes for the wallpaper scene's components: log, wall clock, random,
// sensors, tweens and touch input (fakes, or the engine's own), an assembled settings record, and helpers
// that add a component to an object held inactive so the test can set its fields before it is enabled.
#pragma once

#include "backends/fake/FakeServices.h"
#include "engine/CameraRig.h"
#include "engine/Scene.h"
#include "engine/TouchInput.h"
#include "engine/Tweens.h"
#include "settings/SettingsAssets.h"

#include <cstdint>
#include <string>

namespace stardrift::testing {

// 2024-03-31T00:00:00Z, in ticks: a day on which many zones change to summer time.
inline constexpr std::int64_t kSomeDay = 17118432000000000;

struct MotionWorld : FakeServices {
    // Which of the engine's own facilities stands in the context instead of its fake, advanced
    // as a facility of the scene: for tests over frames.
    enum Facilities { AllFakes, RealTweens, RealTouch };

    TweenRunner realTweens;
    TouchTracker realTouch;
    Context context;
    SettingsAssets assets;
    AplicationSettings S;
    Scene scene; // last: its components may reach every facility above while it is torn down
    // The real facility's, when one is used (released before the scene; safe either way).
    Connection attached;

    explicit MotionWorld(Facilities use = AllFakes) : context(Wired(use)), scene(context) {
        clock.utc = kSomeDay;
        assets.Assemble(S);
        if (use == RealTweens) {
            attached = realTweens.AttachTo(scene);
        } else if (use == RealTouch) {
            attached = realTouch.AttachTo(scene);
        }
    }

    // T on a new inactive object; call Enable(component) once its fields are set.
    template <typename T> T& AddInactive(std::string name) {
        SceneObject& o = scene.CreateObject(std::move(name));
        o.SetActive(false);
        return o.AddComponent<T>();
    }
    static void Enable(Component& c) { c.Object().SetActive(true); }

    // One frame of dt seconds, with the wall clock advanced by the same time first.
    void Frame(float dt) {
        clock.AdvanceSeconds(dt);
        scene.Step(dt);
    }

private:
    Services Wired(Facilities use) {
        Services s = All();
        if (use == RealTweens) {
            s.tweens = &realTweens;
        } else if (use == RealTouch) {
            s.touch = &realTouch;
        }
        return s;
    }
};

} // namespace stardrift::testing
