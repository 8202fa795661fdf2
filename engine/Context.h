// The context: the one way components reach the outside world, in two halves that change at
// different times. The services (Services.h: log, wall clock, random, preference store, sensors,
// tweens, touch; optionally host and utility) are given once, checked when the context is made
// and fixed for its life. The frame state (FrameState below) is what the running scene writes.
// Injected into the scene; tests make it on the fakes of backends/fake (FakeServices.h).
// Invariant: the services outlive the scene that uses the context; the required ones are never
// null, so the Get* accessors need no check.
#pragma once

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"

#include <cstdint>

namespace stardrift {

class VirtualCamera;

// Frame timing, written by the scene at the start of each frame.
struct FrameTime {
    float deltaTime = 0.0f;         // seconds, scaled by timeScale
    float unscaledDeltaTime = 0.0f; // seconds, as the host's clock advanced
    float timeScale = 1.0f;
    double time = 0.0;         // scaled seconds since the scene started
    double unscaledTime = 0.0; // seconds since the scene started
    std::int64_t frameCount = 0;
};

struct ScreenSize {
    int width = 1080;
    int height = 2340;
};

// What the renderer and the host read: written by the scene controller.
struct RenderSettings {
    float renderScale = 1.0f; // fraction of full resolution the 3D scene is drawn at
    int targetFrameRate = 60; // frames per second the host aims at
};

// The state shared while the scene runs, each part with one writer: time by the scene, render
// by the scene controller (and the frame-rate widget), screen by the host, mainCamera (the
// camera the scene is drawn with; may be null) by whoever builds the rig.
struct FrameState {
    FrameTime time;
    RenderSettings render;
    ScreenSize screen;
    VirtualCamera* mainCamera = nullptr;
};

class Context : public FrameState {
public:
    // Checks services (CheckServices) and ends the program with the line naming the first
    // required one missing, in every build: a scene on half a context fails later and far away.
    explicit Context(const Services& services, ScreenSize screenSize = {});
    // Components reach the context through their scene; a copy would be a second, stale one.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Log& GetLog() const { return *services_.log; }
    WallClock& GetClock() const { return *services_.clock; }
    Random& GetRandom() const { return *services_.random; }
    PreferenceStore& GetPrefs() const { return *services_.prefs; }
    Sensors& GetSensors() const { return *services_.sensors; }
    Tweens& GetTweens() const { return *services_.tweens; }
    TouchInput& GetTouch() const { return *services_.touch; }
    // Optional services: null when the host has none. Every caller checks.
    WallpaperHost* Host() const { return services_.host; }
    DeviceUtility* Utility() const { return services_.utility; }

private:
    Services services_;
};

} // namespace stardrift
