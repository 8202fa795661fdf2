// DollyCartMotion: what makes a dolly cart move. Every frame it advances the cart's position by
// its speed, places the cart's object on the path (in its parent's space) and turns it to face
// along the path.
// The cart itself (CameraRig.h) is data only, so that a component can set its path and position.
// Invariant: after a frame the cart's position lies inside its path's range.
#pragma once

#include "engine/CameraRig.h"
#include "engine/Component.h"

namespace stardrift {

// Moves cart on by speed * deltaSeconds, places its object at the new position (the path's
// points are in the parent's space) facing along the path's tangent. At the end
// of the path the position wraps to the start (open paths too: the drift never stops). A cart
// without a path, or a position that is not a number, stays at the path's start.
void AdvanceCart(DollyCart& cart, float deltaSeconds);

// Drives a cart every frame with the scene's scaled frame time. Put it on the cart's object.
//
// | callback     | does                                                              |
// |--------------|-------------------------------------------------------------------|
// | first frame  | when cart is null, takes the DollyCart on this object (if any)     |
// | every frame  | AdvanceCart(*cart, frame time)                                     |
class DollyCartMotion : public Component {
public:
    DollyCart* cart = nullptr; // not owned; null: the cart on this object

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

} // namespace stardrift
