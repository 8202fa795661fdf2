// SkyMesh: soft shapes on the sky as the renderer draws them: vertex-coloured triangles (the
// Milky Way's glow) and thin lines (constellation figures), added onto the frame under the stars'
// light. Carried by a scene object like a StarField; positions in the object's own space. Data
// only: the sky layer fills it once per build, renderers read it.
// Invariant: whoever changes the vertices after the mesh was first drawn calls MarkChanged(), so
// GPU copies are rebuilt; Id() never repeats within a process.
#pragma once

#include "engine/RevisionedData.h"
#include "platform/Color.h"
#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace stardrift {

struct SkyVertex {
    Vec3 position; // object space
    Color color;   // added onto the frame as it is (alpha unused): keep it faint
};

class SkyMesh : public RevisionedData {
public:
    std::vector<SkyVertex> vertices;     // of the triangles, shared through indices
    std::vector<std::uint32_t> indices;  // three per triangle, into vertices
    std::vector<SkyVertex> lineVertices; // two per 1-pixel line
    // As StarField::atInfinity: only the rotations of the object and the camera count.
    bool atInfinity = false;
};

} // namespace stardrift
