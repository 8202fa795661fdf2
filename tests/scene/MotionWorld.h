// MotionWorld: a scene on fakes for the wallpaper scene's components: log, wall clock, random,
// sensors, tweens and touch input (fakes, or the engine's own), an assembled settings record, and helpers
// that add a component to an object held inactive so the test can set its fields before it is enabled.
#pragma once

#include "platform/CameraRig.h"
#include "platform/Scene.h"
#include "platform/TouchInput.h"
#include "platform/Tweens.h"
#include "platform/fake/FakeLog.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/FakeTouchInput.h"
#include "platform/fake/FakeTweens.h"
#include "platform/fake/FakeWallClock.h"
#include "settings/SettingsAssets.h"

#include <cstdint>
#include <string>

namespace stardrift::testing {

// 2024-03-31T00:00:00Z, in ticks: a day on which many zones change to summer time.
inline constexpr std::int64_t kSomeDay = 17118432000000000;

struct MotionWorld {
    FakeLog log;
    FakeRandom random;
    FakeWallClock clock{kSomeDay};
    FakeSensors sensors;
    FakeTweens tweens;
    FakeTouchInput touch;
    TweenRunner realTweens; // the engine's own, for tests over frames; see UseRealTweens
    Context context;
    TouchTracker realTouch{context};
    SettingsAssets assets;
    AplicationSettings S;
    Scene scene; // last: its components may reach every facility above while it is torn down

    MotionWorld() : context(MakeContext()), scene(context) { assets.Assemble(S); }

    // T on a new inactive object; call Enable(component) once its fields are set.
    template <typename T> T& AddInactive(std::string name) {
        SceneObject& o = scene.CreateObject(std::move(name));
        o.SetActive(false);
        return o.AddComponent<T>();
    }
    static void Enable(Component& c) { c.Object().SetActive(true); }

    // Puts the engine's tweens or touch input in the context instead of the fake, advanced as
    // facilities of the scene.
    void UseRealTweens() {
        realTweens.AttachTo(scene);
        context.tweens = &realTweens;
    }
    void UseRealTouch() {
        realTouch.AttachTo(scene);
        context.touch = &realTouch;
    }

    // One frame of dt seconds, with the wall clock advanced by the same time first.
    void Frame(float dt) {
        clock.AdvanceSeconds(dt);
        scene.Step(dt);
    }

private:
    Context MakeContext() {
        Context c;
        c.log = &log;
        c.random = &random;
        c.clock = &clock;
        c.sensors = &sensors;
        c.tweens = &tweens;
        c.touch = &touch;
        return c;
    }
};

} // namespace stardrift::testing
