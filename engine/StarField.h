// StarField: a star set's stars as the renderer draws them, carried by a scene object of the set
// (each child a star set spins holds its own field). Positions are in the object's own space, so
// turning the object turns its stars; a field at infinity (the real sky) takes the turn alone,
// so the camera's travel never shifts it. Data only: generators fill it, renderers read it.
// Invariant: whoever changes stars after the field was first drawn calls MarkChanged(), so GPU
// copies are rebuilt; Id() never repeats within a process, so a cache keyed by it cannot confuse
// a freed field with a new one at the same address.
#pragma once

#include "engine/RevisionedData.h"
#include "platform/Color.h"
#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace stardrift {

struct Star {
    Vec3 position;             // object space
    Color color;               // linear-looking sRGB colour; alpha scales brightness
    float size = 1.0f;         // apparent diameter in pixels at the reference height of 1080 px
    float twinklePhase = 0.0f; // radians
};

class StarField : public RevisionedData {
public:
    std::vector<Star> stars;
    float twinkleSpeed = 1.0f;  // radians per second of each star's brightness wave
    float twinkleAmount = 0.0f; // 0: steady; 1: brightness dips to nothing at the wave's low
    // Drawn as seen from wherever the camera is: the object's and the camera's positions are
    // left out and only their rotations count. Positions are then directions (unit length best:
    // within the clip range of any camera).
    bool atInfinity = false;
};

} // namespace stardrift
