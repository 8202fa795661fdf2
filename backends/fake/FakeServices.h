// FakeServices: one of every fake of the outside world and the Services that point at them, so
// that every test world and fixture makes its context the same way: `Context context{All()}`
// in a type deriving from FakeServices, or `Context context{fakes.All()}` beside a member.
// Invariant: the fakes outlive any context made from All().
#pragma once

#include "backends/fake/FakeDeviceUtility.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeSensors.h"
#include "backends/fake/FakeTouchInput.h"
#include "backends/fake/FakeTweens.h"
#include "backends/fake/FakeWallClock.h"
#include "backends/fake/FakeWallpaperHost.h"
#include "platform/Services.h"

namespace stardrift {

struct FakeServices {
    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    FakeSensors sensors;
    FakeTweens tweens;
    FakeTouchInput touch;
    FakeWallpaperHost host;
    FakeDeviceUtility utility;

    // Every service, the optional host and utility included, on the fakes above. A world that
    // wants the engine's own tweens or touch, or no host, changes the copy it gets.
    Services All() { return {&log, &clock, &random, &prefs, &sensors, &tweens, &touch, &host, &utility}; }
};

} // namespace stardrift
