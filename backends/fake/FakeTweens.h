// FakeTweens: records every start and removal and lets the test deliver step values by hand,
// so a component's step logic can be checked at exact values without running frames. Its
// handles behave as the engine's: releasing one stops its animation, a stale one stops nothing.
#pragma once

#include "engine/Tweens.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

class FakeTweens final : public Tweens {
public:
    struct Started {
        TweenId id = 0;
        std::string key;
        float from = 0.0f;
        float to = 0.0f;
        float duration = 0.0f;
        EaseFunction ease = nullptr;
        TweenStep step;
        TweenComplete complete;
        bool running = true;
    };

    FakeTweens() = default;
    FakeTweens(const FakeTweens&) = delete;
    FakeTweens& operator=(const FakeTweens&) = delete;

    TweenHandle Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                      TweenStep step, TweenComplete complete) override {
        for (Started& s : started) {
            if (s.running && s.key == key) {
                s.running = false;
            }
        }
        started.push_back(Started{++nextId, std::string(key), from, to, duration, ease, std::move(step),
                                  std::move(complete), true});
        return TweenHandle(Connection(owner_, nextId));
    }

    bool Remove(std::string_view key) override {
        removed.emplace_back(key);
        for (Started& s : started) {
            if (s.running && s.key == key) {
                s.running = false;
                return true;
            }
        }
        return false;
    }

    bool Running(std::string_view key) const override { return Find(key) != nullptr; }

    // The running animation with key, or null.
    const Started* Find(std::string_view key) const {
        for (const Started& s : started) {
            if (s.running && s.key == key) {
                return &s;
            }
        }
        return nullptr;
    }

    // Calls the step of the running animation with key; false when none runs.
    bool Step(std::string_view key, float value) {
        for (Started& s : started) {
            if (s.running && s.key == key) {
                s.step(value);
                return true;
            }
        }
        return false;
    }

    // A deque, so that a step starting another animation never moves the one being called.
    std::deque<Started> started;
    // The key of every Remove call, and of every handle released while its animation ran.
    std::vector<std::string> removed;
    TweenId nextId = 0;

private:
    // What the handles point at; ids are never reused, so a stale one finds nothing.
    struct Owner final : detail::SlotOwner {
        explicit Owner(FakeTweens& f) : fake(&f) {}
        void Disconnect(std::uint64_t id) override {
            if (Started* s = fake->FindId(id)) {
                fake->removed.push_back(s->key);
                s->running = false;
            }
        }
        bool Holds(std::uint64_t id) const override { return fake->FindId(id) != nullptr; }
        FakeTweens* fake;
    };

    Started* FindId(TweenId id) {
        for (Started& s : started) {
            if (s.running && s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }

    // Last: it expires first, so a handle released while the fake is torn down touches nothing.
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>(*this);
};

} // namespace stardrift
