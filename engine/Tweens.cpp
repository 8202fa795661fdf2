// TweenRunner: see Tweens.h. The animations live in a pool of reused slots; an animation's id is
// its slot and the slot's generation, so a handle's look-up is one bounds check and one compare.
// Removal only marks an animation dead; slots are freed when no Advance is on the stack, so a
// step may remove or start anything, itself included.
#include "engine/Tweens.h"

#include "engine/Scene.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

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

// Everything the runner keeps; the handles and the facility hold it weakly, so they outlive the
// runner harmlessly, and a facility call keeps it alive until its Advance returns.
class TweenRunner::Pool final : public detail::SlotOwner {
public:
    TweenId Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                  TweenStep step, TweenComplete complete);
    bool Remove(std::string_view key);
    bool Running(std::string_view key) const { return FindKey(key) != nullptr; }
    std::size_t Count() const;
    void Advance(float deltaSeconds);

    void Disconnect(std::uint64_t id) override {
        if (Animation* a = FindId(id)) {
            Kill(*a);
        }
    }
    bool Holds(std::uint64_t id) const override { return FindId(id) != nullptr; }

private:
    struct Animation {
        std::string key;
        float from = 0.0f;
        float to = 0.0f;
        float duration = 0.0f;
        double elapsed = 0.0;
        EaseFunction ease = nullptr;
        TweenStep step;
        TweenComplete complete;
        bool alive = false;
        // Counts the animations this slot has held; never 0, so an id is never 0 either.
        std::uint32_t generation = 1;
    };

    static TweenId IdOf(std::uint32_t slot, const Animation& a) {
        return (static_cast<TweenId>(a.generation) << 32) | slot;
    }
    Animation* FindId(TweenId id);
    const Animation* FindId(TweenId id) const { return const_cast<Pool*>(this)->FindId(id); }
    Animation* FindKey(std::string_view key);
    const Animation* FindKey(std::string_view key) const { return const_cast<Pool*>(this)->FindKey(key); }
    void Retire(Animation& a);
    void Kill(Animation& a);
    void Compact();

    // A deque never moves an element, so a step may start animations while it runs.
    std::deque<Animation> slots_;
    std::vector<std::uint32_t> order_; // slots in start order; the dead ones until compaction
    std::vector<std::uint32_t> free_;  // slots ready for a new animation
    int depth_ = 0;                    // Advance or Compact calls on the stack
};

TweenId TweenRunner::Pool::Start(std::string_view key, float from, float to, float duration,
                                 EaseFunction ease, TweenStep step, TweenComplete complete) {
    Remove(key);
    std::uint32_t slot = 0;
    if (free_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Room for every slot on the free list now, so that an animation completing inside a
        // frame never grows it: the frame path allocates nothing.
        free_.reserve(slots_.size());
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    Animation& a = slots_[slot];
    a.key.assign(key);
    a.from = from;
    a.to = to;
    a.duration = duration;
    a.elapsed = 0.0;
    a.ease = ease;
    a.step = std::move(step);
    a.complete = std::move(complete);
    a.alive = true;
    order_.push_back(slot);
    return IdOf(slot, a);
}

bool TweenRunner::Pool::Remove(std::string_view key) {
    if (Animation* a = FindKey(key)) {
        Kill(*a);
        return true;
    }
    return false;
}

std::size_t TweenRunner::Pool::Count() const {
    std::size_t n = 0;
    for (std::uint32_t slot : order_) {
        n += slots_[slot].alive ? 1 : 0;
    }
    return n;
}

void TweenRunner::Pool::Advance(float deltaSeconds) {
    const double dt = deltaSeconds > 0.0f ? deltaSeconds : 0.0;
    ++depth_;
    // Only what was running when the pass began; a start during it waits for the next frame.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animation& a = slots_[order_[i]];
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
            Retire(a);
            if (a.complete) {
                a.complete();
            }
        }
    }
    if (--depth_ == 0) {
        Compact();
    }
}

TweenRunner::Pool::Animation* TweenRunner::Pool::FindId(TweenId id) {
    const auto slot = static_cast<std::size_t>(id & 0xffff'ffffu);
    if (slot >= slots_.size()) {
        return nullptr;
    }
    Animation& a = slots_[slot];
    return a.alive && a.generation == static_cast<std::uint32_t>(id >> 32) ? &a : nullptr;
}

TweenRunner::Pool::Animation* TweenRunner::Pool::FindKey(std::string_view key) {
    for (std::uint32_t slot : order_) {
        Animation& a = slots_[slot];
        if (a.alive && a.key == key) {
            return &a;
        }
    }
    return nullptr;
}

// Ends a without freeing it: its id goes stale at once, its callbacks stay until compaction.
void TweenRunner::Pool::Retire(Animation& a) {
    a.alive = false;
    if (++a.generation == 0) {
        a.generation = 1;
    }
}

void TweenRunner::Pool::Kill(Animation& a) {
    Retire(a);
    if (depth_ == 0) {
        Compact();
    }
}

void TweenRunner::Pool::Compact() {
    // Dropping a callback may release a handle it captured; that only marks an animation dead
    // (depth_ is raised), and the loop goes round again to free it.
    ++depth_;
    for (;;) {
        const std::size_t firstFreed = free_.size();
        std::erase_if(order_, [this](std::uint32_t slot) {
            if (slots_[slot].alive) {
                return false;
            }
            free_.push_back(slot);
            return true;
        });
        if (free_.size() == firstFreed) {
            break;
        }
        for (std::size_t i = firstFreed; i < free_.size(); ++i) {
            Animation& a = slots_[free_[i]];
            a.step = nullptr;
            a.complete = nullptr;
        }
    }
    --depth_;
}

TweenRunner::TweenRunner() : pool_(std::make_shared<Pool>()) {}

TweenRunner::~TweenRunner() = default;

TweenHandle TweenRunner::Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                               TweenStep step, TweenComplete complete) {
    const TweenId id = pool_->Start(key, from, to, duration, ease, std::move(step), std::move(complete));
    return TweenHandle(Connection(pool_, id));
}

bool TweenRunner::Remove(std::string_view key) {
    return pool_->Remove(key);
}

bool TweenRunner::Running(std::string_view key) const {
    return pool_->Running(key);
}

std::size_t TweenRunner::Count() const {
    return pool_->Count();
}

void TweenRunner::Advance(float deltaSeconds) {
    pool_->Advance(deltaSeconds);
}

Connection TweenRunner::AttachTo(Scene& scene) {
    return scene.AddFacility([pool = std::weak_ptr<Pool>(pool_), &scene] {
        if (const std::shared_ptr<Pool> p = pool.lock()) {
            p->Advance(scene.Ctx().time.deltaTime);
        }
    });
}

} // namespace stardrift
