// FakeTouchInput: touch input whose fingers the test reports directly and whose world point the
// test chooses, so that a follower can be checked at exact points. Records the depths asked for.
#pragma once

#include "engine/TouchInput.h"

#include <optional>
#include <vector>

namespace stardrift {

class FakeTouchInput final : public TouchInput {
public:
    [[nodiscard]] Connection OnFingerUpdate(FingerFunction fn) override {
        return updated.Connect(std::move(fn));
    }
    [[nodiscard]] Connection OnFingerUp(FingerFunction fn) override {
        return released.Connect(std::move(fn));
    }
    std::optional<Vec3> WorldPoint(const Finger&, float depth) const override {
        depths.push_back(depth);
        return worldPoint;
    }

    void Update(const Finger& finger) { updated.Emit(finger); }
    void Up(const Finger& finger) { released.Emit(finger); }
    std::size_t Subscribers() const { return updated.Count() + released.Count(); }

    std::optional<Vec3> worldPoint;
    mutable std::vector<float> depths;
    Signal<const Finger&> updated;
    Signal<const Finger&> released;
};

} // namespace stardrift
