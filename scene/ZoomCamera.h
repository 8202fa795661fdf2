// ZoomCamera: animates the camera's field of view from 0 up to the one that suits the screen's
// shape (key "CameraZoom", 1 second, cubic ease-in-out): at the scene's start and whenever
// zoomCamera is raised. A zoom started during a zoom replaces it and begins again at 0.
//
// | event         | does                                                                    |
// |---------------|-------------------------------------------------------------------------|
// | first frame   | ZoomStart()                                                             |
// | ZoomStart()   | wider than tall: log "ZOOM ----", target fovH; else "ZOOM ||||", fovV;  |
// |               | animate 0 -> target                                                     |
// | a step v      | CfreeLook's lens field of view = v, or the main camera's without it     |
// | ZoomStop()    | nothing                                                                 |
// | leaves scene  | stops its own zoom, so no step reaches a destroyed object               |
#pragma once

#include "engine/CameraRig.h"
#include "engine/Component.h"
#include "engine/Tweens.h"
#include "settings/AplicationSettings.h"

namespace stardrift {

class ZoomCamera : public Component {
public:
    const AplicationSettings* S = nullptr; // fovH and fovV
    VirtualCamera* CfreeLook = nullptr;    // null: the context's main camera is zoomed

    // Handler for zoomCamera; also runs before the first frame.
    void ZoomStart();
    // Leaves a running zoom alone.
    void ZoomStop() {}

protected:
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    TweenHandle zoom_; // the running zoom; stale once it completes or another start replaced it
};

} // namespace stardrift
