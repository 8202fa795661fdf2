// Tweens: keyed float animations that call back every frame with the eased value. Tweens is
// the interface components reach through the context; TweenRunner is the engine's own, advanced
// once per frame as a scene facility (FakeTweens in backends/fake drives steps by hand).
// Invariant: at most one running animation per key; a removed animation is never called again;
// a handle names one animation only, never a later one started in its place.
#pragma once

#include "platform/Connection.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace stardrift {

class Scene;

// An easing curve: maps progress p in [0, 1] to a factor, 0 at p = 0 and 1 at p = 1.
using EaseFunction = float (*)(float p);

namespace ease {
// (p - 1)^3 + 1: fast start, gentle arrival.
float CubicOut(float p);
// Cubic in the first half, mirrored in the second: gentle at both ends.
float CubicInOut(float p);
} // namespace ease

using TweenStep = std::function<void(float value)>;
using TweenComplete = std::function<void()>;
// How an implementation of Tweens names one started animation in the handle it returns.
using TweenId = std::uint64_t;

// Keeps one started animation running. Move-only; releasing it (Reset, destruction, or moving
// another handle into it) stops that animation as Remove does: no more steps, no completion.
// Once the animation has ended on its own (completed, removed by key, replaced by a start of
// its key) the handle is inert: Running() is false and Reset stops nothing, not even a later
// animation of the same key. Safe to reset from inside the animation's own step, and after the
// Tweens that started it are gone.
class [[nodiscard]] TweenHandle {
public:
    TweenHandle() = default;
    // For implementations of Tweens: connection names the animation in its owner.
    explicit TweenHandle(Connection connection) : connection_(std::move(connection)) {}

    bool Running() const { return connection_.Connected(); }
    void Reset() { connection_.Release(); }

private:
    Connection connection_;
};

class Tweens {
public:
    virtual ~Tweens() = default;

    // Starts animating from -> to over duration seconds. Every frame until the duration has
    // passed, step gets from + (to - from) * ease(elapsed / duration); the last step gets
    // exactly to, then complete (may be empty) runs and the animation ends. A running animation
    // with the same key is removed first (no more steps, no completion). A duration of 0 or less
    // makes a single step with to on the next frame. The first step comes on the next frame.
    // The animation runs while the returned handle is kept: dropping it stops it at once.
    // A start may allocate; running animations allocate nothing.
    virtual TweenHandle Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                              TweenStep step, TweenComplete complete) = 0;
    // Stops the animation with key at once, without its end value or completion; its handle
    // becomes inert. Safe from inside any step, its own included. False when none was running.
    virtual bool Remove(std::string_view key) = 0;
    virtual bool Running(std::string_view key) const = 0;
};

// The engine's tweens. Advance runs once per frame; AttachTo makes it a facility of a scene.
//
// | during Advance, a step ...              | effect                                          |
// |-----------------------------------------|-------------------------------------------------|
// | removes its own animation (by key, or   | it finishes this call; it gets no completion    |
// | by resetting its handle)                |                                                 |
// | removes one not yet advanced (either    | that one makes no step this frame               |
// | way)                                    |                                                 |
// | starts an animation                     | the new one makes its first step on the next    |
// |                                         | frame                                           |
// | starts one with a running key           | the running one is removed as above             |
// | (any animation) completes               | its handle is inert before complete runs        |
class TweenRunner final : public Tweens {
public:
    TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;
    // Ends every animation without completion; their handles and the facility become inert.
    ~TweenRunner() override;

    TweenHandle Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                      TweenStep step, TweenComplete complete) override;
    bool Remove(std::string_view key) override;
    bool Running(std::string_view key) const override;
    std::size_t Count() const;

    // Moves every running animation on by deltaSeconds (negative counts as 0).
    void Advance(float deltaSeconds);
    // Advances by the scene's scaled frame time every frame, until the returned connection is
    // released or the scene is gone. Neither needs to outlive the other: a runner destroyed
    // first leaves a facility that does nothing until its connection is released.
    [[nodiscard]] Connection AttachTo(Scene& scene);

private:
    class Pool;
    // Shared only with the handles and the facility, as weak references.
    std::shared_ptr<Pool> pool_;
};

} // namespace stardrift
