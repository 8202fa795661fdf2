// Shaders: the renderer's GLSL, one set of sources for desktop GL 3.3 core and OpenGL ES 3.0 (the
// version line is put in front at run time), and building them into programs. A failed build
// logs the compiler's or linker's whole output, never a truncated line.
#pragma once

#include "backends/gl/GlHandle.h"
#include "platform/Log.h"

#include <string_view>

namespace stardrift {

enum class ShaderKind {
    Background, // full-screen gradient, drawn into the background cache
    Stars,      // one point sprite per star, added onto the target
    Composite,  // a small scene's stars laid over the full-size background, star by star
    Overlay,    // the overlay's cached picture (premultiplied) laid over a rectangle of the target
    // With a cover (a premultiplied picture over the whole frame, the overlay's kept tree):
    Covered,        // Overlay, laid over a copy of the background cache that may be mirrored
    StarsCovered,   // Stars, each fragment dimmed by what the cover lets through
    StarRoom,       // what the cover lets through and what a star may add, per pixel of its bounds
    SkyMesh,        // vertex-coloured triangles and lines added onto the target (SkyMeshPass.cpp)
    SkyMeshCovered, // SkyMesh, each pixel dimmed by what the cover lets through
    Wipe,           // the last frame's stars' squares, a little wider, given back the background
};

// The sky meshes' sources, kept with their pass (SkyMeshPass.cpp).
extern const char* const kSkyMeshVs;
extern const char* const kSkyMeshFs;

// Compiles and links one program for the current context; an empty handle when it fails, with
// the full info log written to log.
GlProgram BuildProgram(ShaderKind kind, bool gles, Log& log);

// How much wider a star's sprite is than its core, so the glow has room to fade out.
inline constexpr float kGlowSpan = 3.0f;

} // namespace stardrift
