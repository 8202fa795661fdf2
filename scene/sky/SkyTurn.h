// SkyTurn: turns its object, a sky layer in the sky frame (SkySphere.h), to stand over the
// observer now: each frame the rotation for the local mean sidereal time at the sky clock's
// instant and the observer's latitude. The place is the settings' Latitude and Longitude while
// the scene controller is there (a change applies on the next frame), the fields below otherwise.
// Per frame only the object's rotation changes; nothing allocates.
//
// | callback     | does                                                                     |
// |--------------|--------------------------------------------------------------------------|
// | created      | anchors the sky clock at the wall clock's UTC now; then as every frame,   |
// |              | so a set made in the middle of a frame is never drawn unturned            |
// | every frame  | a timeLapse changed since re-anchors the clock there (no jump);           |
// |              | localRotation = HorizonTurn(LMST at the clock's instant, latitude)        |
#pragma once

#include "engine/Component.h"
#include "scene/sky/SkyTime.h"

#include <cstdint>

namespace stardrift {

class SkyTurn : public Component {
public:
    float timeLapse = 1.0f;    // the sky turns this many times its true rate
    double latitudeDeg = 0.0;  // north positive; without a scene controller
    double longitudeDeg = 0.0; // east positive; likewise

    // The sky's instant (UTC ticks) the latest turn showed.
    std::int64_t ShownTicks() const { return shownTicks_; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Turn();

    SkyClock clock_{0};
    std::int64_t shownTicks_ = 0;
};

} // namespace stardrift
