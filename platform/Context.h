// The context: the one way components reach the outside world (log, screen, frame time, wall
// clock, random, render settings, preference store). Injected into the scene; tests fill it with
// the fakes of platform/fake. It grows as facilities join (sensors, wallpaper host, utility).
// Invariant: the interface pointers outlive the scene that uses the context.
#pragma once

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

#include <cassert>
#include <cstdint>

namespace stardrift {

// Wall clock in 100-nanosecond ticks since the Unix epoch (1970-01-01T00:00:00).
class WallClock {
public:
    virtual ~WallClock() = default;
    // The local time: UTC ticks plus the time zone's current offset.
    virtual std::int64_t NowLocalTicks() = 0;
    // UTC: unaffected by time zones and daylight saving time, so intervals measure truly.
    virtual std::int64_t NowUtcTicks() = 0;
};

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

class Random {
public:
    virtual ~Random() = default;
    // Uniform integer in [a, b); a when b <= a.
    virtual std::int32_t Range(std::int32_t a, std::int32_t b) = 0;
    // Uniform float in [a, b] (either order).
    virtual float Range(float a, float b) = 0;
};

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

struct Context {
    Log* log = nullptr;
    WallClock* clock = nullptr;
    Random* random = nullptr;
    PreferenceStore* prefs = nullptr;
    ScreenSize screen;
    FrameTime time;
    RenderSettings render;
    // The scene motions' facilities (sensors, tweens, touch input) join here.
    // Declared here by their first use; defined in platform/Sensors.h, Tweens.h, TouchInput.h
    // and CameraRig.h. mainCamera is the camera the scene is drawn with; it may be null.
    class Sensors* sensors = nullptr;
    class Tweens* tweens = nullptr;
    class TouchInput* touch = nullptr;
    class VirtualCamera* mainCamera = nullptr;

    Sensors& GetSensors() const {
        assert(sensors && "Context::sensors is not set: give the context Sensors before starting the scene");
        return *sensors;
    }
    Tweens& GetTweens() const {
        assert(tweens && "Context::tweens is not set: give the context a Tweens before starting the scene");
        return *tweens;
    }
    TouchInput& GetTouch() const {
        assert(touch && "Context::touch is not set: give the context a TouchInput before starting the scene");
        return *touch;
    }

    // The settings interface's outside world (wallpaper host, device utility) joins here.
    class WallpaperHost* host = nullptr;    // may stay null: the settings canvas then subscribes to nothing
    class DeviceUtility* utility = nullptr; // may stay null: links, share and review are then skipped
    WallpaperHost& GetHost() const {
        assert(host &&
               "Context::host is not set: give the context a WallpaperHost before starting the scene");
        return *host;
    }
    DeviceUtility& GetUtility() const {
        assert(utility &&
               "Context::utility is not set: give the context a DeviceUtility before starting the scene");
        return *utility;
    }

    Log& GetLog() const {
        assert(log && "Context::log is not set: give the context a Log before starting the scene");
        return *log;
    }
    WallClock& GetClock() const {
        assert(clock && "Context::clock is not set: give the context a WallClock before starting the scene");
        return *clock;
    }
    Random& GetRandom() const {
        assert(random && "Context::random is not set: give the context a Random before starting the scene");
        return *random;
    }
    PreferenceStore& GetPrefs() const {
        assert(prefs &&
               "Context::prefs is not set: give the context a PreferenceStore before starting the scene");
        return *prefs;
    }
};

} // namespace stardrift
