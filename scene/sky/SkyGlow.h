// SkyGlow: the Milky Way as a soft glow and the constellations' figures as lines, both meshes in
// the sky frame (SkySphere.h), made once per build of a sky layer and never per frame.
// The glow: the outline's rings are filled on a grid of nodes over the sphere (each level by the
// even-odd rule, so its holes stay dark and rings around a pole enclose a band), the levels
// summed, blurred a little along the sphere, and only the lit cells emitted as triangles with a
// colour per node, so the picture is interpolated smoothly from node to node and costs a few
// thousand triangles.
#pragma once

#include "engine/SkyMesh.h"
#include "scene/sky/SkyCatalogue.h"
#include "scene/sky/SkySphere.h"

#include <vector>

namespace stardrift {

// The grid's step in degrees, in right ascension and in declination.
inline constexpr int kGlowStepTenths = 15; // 1.5°

// The outline's summed levels (0 to 5, before the blur) at nodes: ra i * step (i < 360 / step),
// dec -90° + j * step (j <= 180 / step), stored row by row (index j * columns + i).
struct GlowGrid {
    int columns = 0;
    int rows = 0;
    std::vector<float> level;
    float At(int i, int j) const { return level[static_cast<std::size_t>(j * columns + i)]; }
};
GlowGrid FillOutline(const SkyOutline& outline);

// The glow's triangles (vertices and indices of mesh) from the outline, carried to the date of
// precession. What was in them before is replaced.
void MakeMilkyWayGlow(const SkyOutline& outline, const PrecessionTurn& precession, SkyMesh& mesh);

// The figures' polylines as line pairs in a faint blue-grey, carried likewise.
std::vector<SkyVertex> FigureLines(const SkyFigures& figures, const PrecessionTurn& precession);

} // namespace stardrift
