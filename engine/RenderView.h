// RenderView: everything a renderer needs for one frame of the wallpaper, gathered from the
// scene by the host (camera, background colours, star fields with their world poses, render
// scale). Plain data with no GL; the host rebuilds it each frame into storage it keeps, so
// building it does not allocate after the first frame.
#pragma once

#include "engine/HostChrome.h"
#include "engine/SkyMesh.h"
#include "engine/StarField.h"
#include "platform/Color.h"
#include "platform/Math.h"

#include <cstdint>
#include <span>

namespace stardrift {

class OverlayLayer;
class PointerRouter;
class SceneObject;

// Where an object sits in the world.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
};

struct CameraView {
    Pose pose;                 // world; the camera looks along its +z, y up (left-handed)
    float fieldOfView = 60.0f; // vertical, degrees; the renderer clamps 0 to a tiny angle
    float nearClip = 0.1f;
    float farClip = 1000.0f;
};

struct StarDraw {
    const StarField* field = nullptr;
    Pose pose; // world pose of the field's object
};

struct SkyMeshDraw {
    const SkyMesh* mesh = nullptr;
    Pose pose; // world pose of the mesh's object
};

struct BackgroundView {
    Color base;                 // "_Color2": the background colour
    Color glowTop;              // "_Color1": laid over the top of the screen at its alpha
    Color glowBottom;           // "_Color3": laid over the bottom of the screen at its alpha
    std::uint64_t revision = 0; // grows when any colour changes, so a cached background can stay
};

struct RenderView {
    int width = 0; // full output size in pixels
    int height = 0;
    float renderScale = 1.0f; // fraction of full size the 3D scene is drawn at (0.3 to 1)
    double time = 0.0;        // seconds, for the twinkle
    CameraView camera;
    BackgroundView background;
    std::span<const StarDraw> stars;
    std::span<const SkyMeshDraw> skyMeshes; // added onto the frame with the stars
    // The overlay drawn on top at full size: the UI tree's canvas and this frame's immediate-mode
    // labels. Null: no overlay (a host that shows the bare wallpaper). Drawing may rebuild the
    // tree's graphics' meshes, hence not const.
    SceneObject* ui = nullptr;
    const OverlayLayer* labels = nullptr;
    const PointerRouter* pointer = nullptr; // the open list and the pressed widget; may be null
    // False in the wallpaper preview: the tree is not drawn, the chrome alone is. Copied from the
    // router's OverlayShown, so what is drawn and what takes presses cannot differ.
    bool overlayShown = true;
    // The host's toast and back button, over everything; drawn also in a frame without the
    // overlay (the preview's back button).
    HostChrome chrome;
};

} // namespace stardrift
