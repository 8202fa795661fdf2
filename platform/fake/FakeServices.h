// FakeServices: one of every fake of the outside world and the Services that point at them, so
// that every test world and fixture makes its context the same way: `Context context{All()}`
// in a type deriving from FakeServices, or `Context context{fakes.All()}` beside a member.
// Invariant: the fakes outlive any context made from All().
#pragma once

#include "platform/Services.h"
#include "platform/fake/FakeDeviceUtility.h"
#include "platform/fake/FakeLog.h"
#include "platform/fake/FakePreferenceStore.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/FakeTouchInput.h"
#include "platform/fake/FakeTweens.h"
#include "platform/fake/FakeWallClock.h"
#include "platform/fake/FakeWallpaperHost.h"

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
