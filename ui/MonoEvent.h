// MonoEvent: raises lists of channels at the points of its object's life (created, enabled,
// disabled, before the first frame), so the scene can start work there without code of its own.
// Each list is walked from its last entry to its first; an unset entry is skipped.
#pragma once

#include "engine/Component.h"
#include "engine/EventChannel.h"

#include <vector>

namespace stardrift {

class MonoEvent : public Component {
public:
    std::vector<VoidChannel*> enable;
    std::vector<VoidChannel*> disable;
    std::vector<VoidChannel*> awake;
    std::vector<VoidChannel*> start;

protected:
    void OnCreate() override { RaiseAll(awake); }
    void OnFirstFrame() override { RaiseAll(start); }
    void OnEnable() override { RaiseAll(enable); }
    void OnDisable() override { RaiseAll(disable); }

private:
    static void RaiseAll(const std::vector<VoidChannel*>& channels);
};

} // namespace stardrift
