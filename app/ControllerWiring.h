// ControllerWiring: how the assembled app connects the scene controller (AppManager): the record
// it reads, the render settings it writes, the background it colours, the channels it raises and
// the camera rig it drives. App and the test worlds wire it through here, so a link the
// controller gains is made once for both. Header only, so that scene and settings tests use the
// app's own wiring without linking the whole app.
// Invariant: everything linked outlives the controller.
#pragma once

#include "app/AppChannels.h"
#include "engine/CameraRig.h"
#include "engine/Context.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "scene/AppManager.h"
#include "settings/AplicationSettings.h"

namespace stardrift {

// What the controller reaches besides its rig.
struct ControllerLinks {
    const AplicationSettings& record;
    RenderSettings& render; // the context's: the quality sets its render scale
    Material& background;   // "_Color2" is the background colour
    AppChannels& channels;  // it raises clockStart, clockStop and starsTypeEvent
};

// Creates the controller on a top-level object "appManager" of its own and links it. Its rig is
// wired apart (WireControllerRig): the app builds the rig after the controller, since the first
// frames run in creation order and the controller's must come first.
inline AppManager& AddController(Scene& scene, const ControllerLinks& links) {
    AppManager& controller = scene.CreateObject("appManager").AddComponent<AppManager>();
    controller.S = &links.record;
    controller.renderPipeline = &links.render;
    controller.background = &links.background;
    controller.clockStart = &links.channels.clockStart;
    controller.clockStop = &links.channels.clockStop;
    controller.starsTypeEvent = &links.channels.starsTypeEvent;
    return controller;
}

// The camera whose field of view and the dolly cart whose speed the controller sets.
inline void WireControllerRig(AppManager& controller, VirtualCamera& camera, DollyCart& dolly) {
    controller.camera = &camera;
    controller.dolly = &dolly;
}

} // namespace stardrift
