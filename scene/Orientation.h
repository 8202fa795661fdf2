// Orientation: the orientation watcher. Raises orientationChange with 1 (taller than wide) or 0
// (wider, or square) on the first frame that sees a new screen width. The height alone is not
// watched, and the orientation the watcher starts in is not reported.
//
// | callback     | does                                                              |
// |--------------|-------------------------------------------------------------------|
// | enabled      | width = screen width; nothing raised                               |
// | every frame  | width changed: width = screen width; raise 1 if width < height else 0 |
#pragma once

#include "engine/Component.h"
#include "engine/EventChannel.h"

#include <cstdint>

namespace stardrift {

class Orientation : public Component {
public:
    std::int32_t width = 0;                  // screen width in pixels when last seen
    IntChannel* orientationChange = nullptr; // null: nothing raised

protected:
    void OnEnable() override;
    void OnFrame() override;
};

} // namespace stardrift
