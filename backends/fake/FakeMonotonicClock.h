// FakeMonotonicClock: a frame clock that moves only when the test moves it.
#pragma once

#include "platform/MonotonicClock.h"

namespace stardrift {

class FakeMonotonicClock final : public MonotonicClock {
public:
    explicit FakeMonotonicClock(double startSeconds = 0.0) : now(startSeconds) {}
    double NowSeconds() override { return now; }

    double now;
};

} // namespace stardrift
