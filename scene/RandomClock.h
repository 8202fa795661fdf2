// RandomClock: measures the random theme change's interval on the wall clock, so it keeps
// counting while no frames are drawn. Raises clockAlarm when the interval has elapsed (and
// starts the next at once) and reports its progress every 5 seconds on clockTikTak and in
// clockPercent. Driven only through channels (clockStart, clockStop) bound in the scene.
// Invariant: the reported fraction is always in [0, 1], never NaN.
//
// | event                | does (in this order)                                                |
// |----------------------|---------------------------------------------------------------------|
// | enabled              | raise clockTikTak(SetClockPercent())                                |
// | StartClock(nr)       | maxTime from the table (randomTimerDef outside it); restart; running |
// | StopClock()          | stopped; raise clockTikTak(0); clockPercent keeps its value         |
// | ResetClock()         | startTime, startSecondTime = now; clockPercent = 0; raise 0         |
// | after frame, running | measure; elapsed >= maxTime: ResetClock, clockAlarm, clockTikTak(0); |
// |                      | 5 s since the last report: clockTikTak(SetClockPercent()), re-stamp  |
//
// Times are UTC ticks: a daylight-saving change does not move an alarm by an hour. A clock set
// forward raises the alarm on the next frame; one set back restarts the interval from that
// moment, without an alarm.
#pragma once

#include "engine/Component.h"
#include "engine/EventChannel.h"
#include "engine/SharedVariable.h"
#include "settings/AplicationSettings.h"

#include <cstdint>

namespace stardrift {

class RandomClock : public Component {
public:
    const AplicationSettings* S = nullptr; // randomTimerDATA and randomTimerDef
    std::int32_t maxTime = 0;              // seconds; 0 until first started
    std::int64_t startTime = 0;            // ticks: start of the current interval
    std::int64_t startSecondTime = 0;      // ticks: last report, or the interval's start
    std::int64_t deltaTime = 0;            // ticks since startTime, measured each running frame
    std::int64_t secondTime = 0;           // ticks since startSecondTime
    bool isActive = false;
    VoidChannel* clockAlarm = nullptr;     // null: not raised
    FloatChannel* clockTikTak = nullptr;   // null: not raised
    FloatVariable* clockPercent = nullptr; // null: not written

    // Handler for clockStart: nr indexes randomTimerDATA. Begins a new interval from now.
    void StartClock(std::int32_t nr);
    // Handler for clockStop.
    void StopClock();
    // Restarts the current interval from now; running or not and the length stay.
    void ResetClock();
    // The progress fraction in [0, 1] (0 before any start), also written to clockPercent.
    float SetClockPercent();

protected:
    void OnEnable() override;
    void OnAfterFrame() override;

private:
    std::int64_t Now() const;
    void RaiseTikTak(float f) const;
    void WritePercent(float f) const;
};

} // namespace stardrift
