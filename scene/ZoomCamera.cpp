// ZoomCamera: see ZoomCamera.h.
#include "scene/ZoomCamera.h"

#include "engine/Context.h"
#include "platform/Log.h"

namespace stardrift {

// A zoom started earlier through ZoomStart() is replaced here and begins again at 0.
void ZoomCamera::OnFirstFrame() {
    ZoomStart();
}

void ZoomCamera::OnDisable() {
    // A plain disable leaves the zoom running; only one that is part of destruction stops it,
    // because its steps use this object.
    if (Destroyed()) {
        zoom_.Reset();
    }
}

void ZoomCamera::OnDestroy() {
    zoom_.Reset();
}

void ZoomCamera::ZoomStart() {
    const ScreenSize& screen = Ctx().screen;
    std::int32_t target = 0;
    // A square screen takes the else branch and gets fovV.
    if (screen.width > screen.height) {
        Ctx().GetLog().Write("ZOOM ----");
        target = S->fovH;
    } else {
        Ctx().GetLog().Write("ZOOM ||||");
        target = S->fovV;
    }
    zoom_ = Ctx().GetTweens().Start(
        "CameraZoom", 0.0f, static_cast<float>(target), 1.0f, ease::CubicInOut,
        [this](float v) {
            // The camera is looked up at each step, so a CfreeLook changed during the zoom takes
            // effect at the next one.
            VirtualCamera* camera = CfreeLook ? CfreeLook : Ctx().mainCamera;
            if (camera) {
                camera->lens.fieldOfView = v;
            }
        },
        nullptr);
}

} // namespace stardrift
