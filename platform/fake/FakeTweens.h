// FakeTweens: records every start and removal and lets the test deliver step values by hand,
// so a component's step logic can be checked at exact values without running frames.
#pragma once

#include "platform/Tweens.h"

#include <deque>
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

    TweenId Start(std::string_view key, float from, float to, float duration, EaseFunction ease,
                  TweenStep step, TweenComplete complete) override {
        for (Started& s : started) {
            if (s.running && s.key == key) {
                s.running = false;
            }
        }
        started.push_back(Started{++nextId, std::string(key), from, to, duration, ease, std::move(step),
                                  std::move(complete), true});
        return nextId;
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

    bool RemoveById(TweenId id) override {
        for (Started& s : started) {
            if (s.running && s.id == id) {
                removed.push_back(s.key);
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
    std::vector<std::string> removed; // the key of every Remove call, and of successful RemoveById
    TweenId nextId = 0;
};

} // namespace stardrift
