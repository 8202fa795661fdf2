// Tweens: keyed float animations that call back every frame with the eased value. Tweens is
// the interface components reach through the context; TweenRunner is the engine's own, advanced
// once per frame as a scene facility (FakeTweens in platform/fake drives steps by hand).
// Invariant: at most one running animation per key; a removed animation is never called again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// Names one started animation; 0 is never used, so it can mean "none".
using TweenId = std::uint64_t;

class Tweens {
public:
    virtual ~Tweens() = default;

    // Starts animating from -> to over duration seconds. Every frame until the duration has
    // passed, step gets from + (to - from) * ease(elapsed / duration); the last step gets
    // exactly to, then complete (may be empty) runs and the animation ends. A running animation
    // with the same key is removed first (no more steps, no completion). A duration of 0 or less
    // makes a single step with to on the next frame. The first step comes on the next frame.
    // Allocates once per start; running animations allocate nothing.
    virtual TweenId Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                          TweenStep step, TweenComplete complete) = 0;
    // Stops the animation with key at once, without its end value or completion. Safe from
    // inside any step, its own included. False when none was running.
    virtual bool Remove(std::string_view key) = 0;
    // As Remove(key), but only if id is the animation still running (a later start with the
    // same key replaced it otherwise). For owners that stop their own animation when they go.
    virtual bool RemoveById(TweenId id) = 0;
    virtual bool Running(std::string_view key) const = 0;
};

// The engine's tweens. Advance runs once per frame; AttachTo makes it a facility of a scene.
//
// | during Advance, a step ...        | effect                                                |
// |-----------------------------------|-------------------------------------------------------|
// | removes its own animation         | it finishes this call; it gets no completion          |
// | removes one not yet advanced      | that one makes no step this frame                     |
// | starts an animation               | the new one makes its first step on the next frame    |
// | starts one with a running key     | the running one is removed as above                   |
class TweenRunner final : public Tweens {
public:
    TweenRunner() = default;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    TweenId Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                  TweenStep step, TweenComplete complete) override;
    bool Remove(std::string_view key) override;
    bool RemoveById(TweenId id) override;
    bool Running(std::string_view key) const override;
    std::size_t Count() const;

    // Moves every running animation on by deltaSeconds (negative counts as 0).
    void Advance(float deltaSeconds);
    // Advances by the scene's scaled frame time every frame. This runner must outlive scene.
    void AttachTo(Scene& scene);

private:
    struct Animation {
        TweenId id = 0;
        std::string key;
        float from = 0.0f;
        float to = 0.0f;
        float duration = 0.0f;
        double elapsed = 0.0;
        EaseFunction ease = nullptr;
        TweenStep step;
        TweenComplete complete;
        bool alive = true;
    };
    Animation* Find(std::string_view key);
    const Animation* Find(std::string_view key) const;
    void Kill(Animation& animation);
    void Compact();

    // Behind unique_ptr: a step may start animations, and the one running must not move.
    std::vector<std::unique_ptr<Animation>> animations_;
    TweenId nextId_ = 0;
    int depth_ = 0;
};

} // namespace stardrift
