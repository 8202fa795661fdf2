// RotateXYZ: see RotateXYZ.h.
#include "scene/RotateXYZ.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"

namespace stardrift {

// Gives its object an optional random turn on the first frame, then a constant turn on each frame.
void RotateXYZ::OnFirstFrame() {
    Random& random = Ctx().GetRandom();
    rotateV.x = static_cast<float>(random.Range(0, 360));
    rotateV.y = static_cast<float>(random.Range(0, 360));
    rotateV.z = static_cast<float>(random.Range(0, 360));
    if (randomStart) {
        Object().GetTransform().Rotate(rotateV);
    }
}

void RotateXYZ::OnFrame() {
    // Reading the three fields again each frame lets a change to them take effect at the next
    // turn.
    rotateV = {rotX, rotY, rotZ};
    Object().GetTransform().Rotate(rotateV);
}

} // namespace stardrift
