// RotateXYZ: spins its object by a fixed number of degrees per frame about its own axes, from
// a random starting attitude. The angles are per frame, not per second, so the spin follows the
// frame rate; that is intended.
//
// | callback     | does                                                                     |
// |--------------|--------------------------------------------------------------------------|
// | first frame  | rotateV = three random whole degrees in [0, 360), x, y, z in that order;   |
// |              | turn by rotateV if randomStart (the draws are made either way)            |
// | every frame  | rotateV = (rotX, rotY, rotZ); turn by rotateV                             |
#pragma once

#include "engine/Component.h"
#include "platform/Math.h"

namespace stardrift {

class RotateXYZ : public Component {
public:
    float rotX = 0.0f; // degrees per frame about the object's own axes
    float rotY = 0.0f;
    float rotZ = 0.0f;
    bool randomStart = true;
    Vec3 rotateV; // the angles of the latest turn

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

} // namespace stardrift
