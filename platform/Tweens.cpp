// TweenRunner: see Tweens.h. Removal only marks an animation dead; storage is compacted when no
// Advance is on the stack, so a step may remove or start anything, itself included.
#include "platform/Tweens.h"

#include "platform/Scene.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

namespace ease {

float CubicOut(float p) {
    const float q = p - 1.0f;
    return q * q * q + 1.0f;
}

float CubicInOut(float p) {
    const float q = 2.0f * p;
    if (q < 1.0f) {
        return q * q * q / 2.0f;
    }
    const float r = q - 2.0f;
    return (r * r * r + 2.0f) / 2.0f;
}

} // namespace ease

TweenId TweenRunner::Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                           TweenStep step, TweenComplete complete) {
    Remove(key);
    auto animation = std::make_unique<Animation>();
    animation->id = ++nextId_;
    animation->key = std::string(key);
    animation->from = from;
    animation->to = to;
    animation->duration = duration;
    animation->ease = ease;
    animation->step = std::move(step);
    animation->complete = std::move(complete);
    const TweenId id = animation->id;
    animations_.push_back(std::move(animation));
    return id;
}

bool TweenRunner::Remove(std::string_view key) {
    if (Animation* a = Find(key)) {
        Kill(*a);
        return true;
    }
    return false;
}

bool TweenRunner::RemoveById(TweenId id) {
    for (auto& a : animations_) {
        if (a->alive && a->id == id) {
            Kill(*a);
            return true;
        }
    }
    return false;
}

bool TweenRunner::Running(std::string_view key) const {
    return Find(key) != nullptr;
}

std::size_t TweenRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(animations_.begin(), animations_.end(), [](const auto& a) { return a->alive; }));
}

void TweenRunner::Advance(float deltaSeconds) {
    const double dt = deltaSeconds > 0.0f ? deltaSeconds : 0.0;
    ++depth_;
    // Only what was running when the pass began; a start during it waits for the next frame.
    const std::size_t n = animations_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animation& a = *animations_[i];
        if (!a.alive) {
            continue;
        }
        a.elapsed += dt;
        // A zero or negative duration would divide by zero: it is simply over at once.
        const bool done = !(a.duration > 0.0f) || a.elapsed >= a.duration;
        float value = a.to;
        if (!done) {
            const float p = static_cast<float>(a.elapsed / a.duration);
            const float e = a.ease ? a.ease(p) : p;
            value = a.from + (a.to - a.from) * e;
        }
        if (a.step) {
            a.step(value);
        }
        if (done && a.alive) {
            a.alive = false;
            if (a.complete) {
                a.complete();
            }
        }
    }
    if (--depth_ == 0) {
        Compact();
    }
}

void TweenRunner::AttachTo(Scene& scene) {
    scene.AddFacility([this, &scene] { Advance(scene.Ctx().time.deltaTime); });
}

TweenRunner::Animation* TweenRunner::Find(std::string_view key) {
    for (auto& a : animations_) {
        if (a->alive && a->key == key) {
            return a.get();
        }
    }
    return nullptr;
}

const TweenRunner::Animation* TweenRunner::Find(std::string_view key) const {
    return const_cast<TweenRunner*>(this)->Find(key);
}

void TweenRunner::Kill(Animation& animation) {
    animation.alive = false;
    if (depth_ == 0) {
        Compact();
    }
}

void TweenRunner::Compact() {
    std::erase_if(animations_, [](const std::unique_ptr<Animation>& a) { return !a->alive; });
}

} // namespace stardrift
