// AutoMask: keeps the clipping mask of its own element switched on. The mask could only be off
// while a scene editor edits the scene without playing it, and this engine has no editor, so
// both enabling and disabling switch it on.
#pragma once

#include "engine/Component.h"

namespace stardrift {

class AutoMask : public Component {
protected:
    void OnEnable() override { SwitchOn(); }
    void OnDisable() override { SwitchOn(); }

private:
    void SwitchOn();
};

} // namespace stardrift
