// FakeRandom: deterministic random numbers. Queued values come out first, exactly as queued;
// after that a fixed-seed generator answers. Every call's range is recorded.
#pragma once

#include "platform/Services.h"

#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

namespace stardrift {

// The two Range overloads keep separate queues and call records but draw from one engine, so a
// generated float also shifts the integers generated after it.
class FakeRandom final : public Random {
public:
    explicit FakeRandom(std::uint32_t seed = 12345) : engine_(seed) {}

    std::int32_t Range(std::int32_t a, std::int32_t b) override {
        intCalls.emplace_back(a, b);
        // A queued value is not checked against a and b, and it leaves the engine where it was.
        if (!queuedInts.empty()) {
            const std::int32_t v = queuedInts.front();
            queuedInts.pop_front();
            return v;
        }
        // b is exclusive: Range(0, 3) gives 0, 1 or 2. An empty or reversed range must stop here,
        // as the distribution needs its lower bound not above its upper.
        if (b <= a) {
            return a;
        }
        return std::uniform_int_distribution<std::int32_t>(a, b - 1)(engine_);
    }

    float Range(float a, float b) override {
        floatCalls.emplace_back(a, b);
        if (!queuedFloats.empty()) {
            const float v = queuedFloats.front();
            queuedFloats.pop_front();
            return v;
        }
        // t scales the span: Range(2, 6) with t = 0.25 gives 3.
        const float t = std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
        return a + (b - a) * t;
    }

    std::deque<std::int32_t> queuedInts;
    std::deque<float> queuedFloats;
    std::vector<std::pair<std::int32_t, std::int32_t>> intCalls;
    std::vector<std::pair<float, float>> floatCalls;

private:
    std::mt19937 engine_;
};

} // namespace stardrift
