// RandomClock: see RandomClock.h. The step order in each operation is the order in which the
// channels' listeners see the events, so it is kept exactly.
#include "scene/RandomClock.h"

#include "engine/Context.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

namespace {

double Seconds(std::int64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
}

} // namespace

std::int64_t RandomClock::Now() const {
    return Ctx().GetClock().NowUtcTicks();
}

void RandomClock::RaiseTikTak(float f) const {
    if (clockTikTak) {
        clockTikTak->Raise(f);
    }
}

void RandomClock::WritePercent(float f) const {
    if (clockPercent) {
        clockPercent->SetValue(f);
    }
}

void RandomClock::StartClock(std::int32_t nr) {
    const auto& table = S->randomTimerDATA;
    const bool inside = nr >= 0 && static_cast<std::size_t>(nr) < table.size();
    const std::int32_t i = inside ? nr : S->randomTimerDef;
    if (i >= 0 && static_cast<std::size_t>(i) < table.size()) {
        maxTime = table[static_cast<std::size_t>(i)];
    }
    startTime = Now();
    startSecondTime = Now();
    WritePercent(0.0f);
    RaiseTikTak(0.0f);
    isActive = true;
}

void RandomClock::StopClock() {
    isActive = false;
    RaiseTikTak(0.0f);
}

void RandomClock::ResetClock() {
    startTime = Now();
    startSecondTime = Now();
    WritePercent(0.0f);
    RaiseTikTak(0.0f);
}

float RandomClock::SetClockPercent() {
    float f = static_cast<float>(Seconds(deltaTime)) / static_cast<float>(maxTime);
    if (std::isnan(f)) {
        f = 0.0f; // 0 / 0 before the first start
    } else {
        f = std::min(f, 1.0f);
        if (f <= 0.0f) {
            f = 0.0f;
        }
    }
    WritePercent(f);
    return f;
}

void RandomClock::OnEnable() {
    RaiseTikTak(SetClockPercent());
}

void RandomClock::OnAfterFrame() {
    if (!isActive) {
        return;
    }
    deltaTime = Now() - startTime;
    secondTime = Now() - startSecondTime;
    if (deltaTime < 0) {
        // The clock was set back past the interval's start. Waiting for it to catch up could
        // stop theme changes for as long as it was wrong, so the interval starts again here.
        deltaTime = 0;
        secondTime = 0;
        ResetClock();
        return;
    }
    if (secondTime < 0) {
        startSecondTime = Now(); // set back less far: the reports restart their 5 s from here
        secondTime = 0;
    }
    if (Seconds(deltaTime) >= static_cast<double>(maxTime)) {
        ResetClock();
        if (clockAlarm) {
            clockAlarm->Raise();
        }
        RaiseTikTak(0.0f);
    }
    if (Seconds(secondTime) >= 5.0) {
        RaiseTikTak(SetClockPercent());
        startSecondTime = Now();
    }
}

} // namespace stardrift
