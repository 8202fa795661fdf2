// TouchInput: fingers on the screen as the scene's components see them: a notification every
// frame for each finger down, one when a finger is lifted, and a finger's world point in front of
// the main camera. TouchInput is the interface reached through the context; TouchTracker is the
// engine's own, fed by the host and advanced once per frame as a scene facility.
// Invariant: notifications are delivered from the frame loop only, never from the host's feed.
#pragma once

#include "engine/Context.h"
#include "platform/Math.h"
#include "platform/Signal.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace stardrift {

class Scene;

// One finger. Screen positions are in pixels with the origin at the bottom-left, y up.
struct Finger {
    int index = 0; // the host's id for the finger, stable while it is down
    float screenX = 0.0f;
    float screenY = 0.0f;
};

using FingerFunction = std::function<void(const Finger&)>;

class TouchInput {
public:
    virtual ~TouchInput() = default;

    // Called every frame for each finger down, in the order the fingers went down. Keep the
    // connection: releasing it unsubscribes (also from inside the callback).
    [[nodiscard]] virtual Connection OnFingerUpdate(FingerFunction fn) = 0;
    // Called once when a finger is lifted, after that frame's updates.
    [[nodiscard]] virtual Connection OnFingerUp(FingerFunction fn) = 0;
    // The world point on the line of sight through the finger at depth (along the camera's
    // forward axis) in front of the main camera; none when the frame state has no main camera.
    virtual std::optional<Vec3> WorldPoint(const Finger& finger, float depth) const = 0;
};

// What a projection needs to know of a camera. fieldOfView is vertical, in degrees.
struct LensView {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60.0f;
};

// A field of view of 0 (the zoom starts there) or less is taken as this many degrees, and one
// past 179 as 179, so that the projection never degenerates.
inline constexpr float kMinFieldOfView = 0.001f;
inline constexpr float kMaxFieldOfView = 179.0f;

// The world point at depth in front of view through the screen point (sx, sy) of a screen of
// size screen (bottom-left origin). A screen size of 0 counts as 1 pixel.
Vec3 ScreenToWorldPoint(const LensView& view, ScreenSize screen, float sx, float sy, float depth);

// The engine's touch input. The host reports fingers with Press/Release at any time; Advance
// delivers them. Holds at most kMaxFingers fingers; more are ignored. Nothing allocates after
// the subscriptions are made.
class TouchTracker final : public TouchInput {
public:
    static constexpr std::size_t kMaxFingers = 10;

    // Projects nothing (WorldPoint is none) until attached to a scene.
    TouchTracker() = default;
    TouchTracker(const TouchTracker&) = delete;
    TouchTracker& operator=(const TouchTracker&) = delete;

    [[nodiscard]] Connection OnFingerUpdate(FingerFunction fn) override {
        return updated_.Connect(std::move(fn));
    }
    [[nodiscard]] Connection OnFingerUp(FingerFunction fn) override {
        return released_.Connect(std::move(fn));
    }
    std::optional<Vec3> WorldPoint(const Finger& finger, float depth) const override;

    // Host side: a finger went down or moved to (x, y) pixels.
    void Press(int index, float x, float y);
    // Host side: a finger was lifted. It still gets its update on the next Advance, then its up.
    void Release(int index);
    std::size_t FingersDown() const;

    // Delivers every finger's update, then the lifts since the last Advance.
    void Advance();
    // Advances every frame, until the returned connection is released or the scene is gone,
    // and from now on reads the main camera and the screen size from scene's context (its
    // frame state) at the time of each WorldPoint. A tracker destroyed before the connection is
    // released leaves a facility that does nothing.
    [[nodiscard]] Connection AttachTo(Scene& scene);

private:
    struct Slot {
        Finger finger;
        bool down = false;     // reported this coming frame
        bool released = false; // lifted since the last Advance
        unsigned order = 0;    // when it went down, for the delivery order
    };
    Slot* Held(int index);

    const FrameState* frame_ = nullptr; // the attached scene's; null until attached
    std::array<Slot, kMaxFingers> slots_{};
    unsigned nextOrder_ = 0;
    Signal<const Finger&> updated_;
    Signal<const Finger&> released_;
    // Owns nothing: the facility holds it weakly to see whether this tracker is still there.
    // Last, so it expires before anything else of the tracker is torn down.
    std::shared_ptr<TouchTracker> self_{this, [](TouchTracker*) {}};
};

} // namespace stardrift
