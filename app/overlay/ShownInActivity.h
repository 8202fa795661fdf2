// ShownInActivity: keeps one element of the overlay active exactly while the scene runs inside
// the settings activity (and not in the wallpaper preview). The frame-time label uses it: it
// tells whoever is changing the settings what they cost, and has no place on a home screen.
// Invariant: follows every activity and preview report, in the order the host delivers them.
#pragma once

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "platform/Connection.h"

namespace stardrift {

class ShownInActivity : public Component {
public:
    ObjectRef target; // set in the scene

protected:
    // Subscribes to the host and shows target as the device utility says at start.
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Show(bool shown);
    Connection onActivity_;
    Connection onPreview_;
};

} // namespace stardrift
