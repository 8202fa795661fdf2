// Orientation: see Orientation.h.
#include "scene/Orientation.h"

#include "engine/Context.h"

namespace stardrift {

// Turns a changed screen width into an orientation event, comparing each frame with the width
// stored on enabling or at the last change.
void Orientation::OnEnable() {
    width = Ctx().screen.width;
}

void Orientation::OnFrame() {
    const ScreenSize& screen = Ctx().screen;
    if (screen.width == width) {
        return;
    }
    width = screen.width;
    if (orientationChange) {
        orientationChange->Raise(screen.width < screen.height ? 1 : 0);
    }
}

} // namespace stardrift
