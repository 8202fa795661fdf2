// TrackManager: every maxTime seconds of wall-clock time puts the camera's dolly cart on a
// randomly chosen path, at a random position on it, and logs "Path:<i> pos:<position>".
// Counted from the first frame, then from each change; a long gap without frames gives one
// change on the next frame.
//
// | callback     | does                                                                    |
// |--------------|-------------------------------------------------------------------------|
// | first frame  | startTime = now                                                         |
// | after frame  | elapsed >= maxTime: startTime = now; path = tracks[random index];       |
// |              | position = random in [0, 1] (the cart's units); log the line            |
//
// Times are UTC ticks, as in RandomClock: a clock set back (elapsed negative) restarts the wait
// from that moment. With no tracks nothing happens at all.
#pragma once

#include "engine/CameraRig.h"
#include "engine/Component.h"

#include <cstdint>
#include <vector>

namespace stardrift {

class TrackManager : public Component {
public:
    std::vector<CameraPath*> tracks; // not owned; the paths the cart may be put on
    DollyCart* dollyCart = nullptr;  // null: nothing is moved, the draws and the log still happen
    std::int32_t maxTime = 60;       // seconds between changes
    std::int64_t startTime = 0;      // ticks: the last change, or the first frame
    std::int64_t deltaTime = 0;      // ticks since startTime, measured every frame

protected:
    void OnFirstFrame() override;
    void OnAfterFrame() override;
};

} // namespace stardrift
