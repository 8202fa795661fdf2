// StarCells: a star field sorted into a coarse grid of cells, made once when the field is
// uploaded, so each frame hands the rasteriser only the stars of the cells the camera can see.
// A star outside the view still costs a vertex and a clip on a software rasteriser; a cell test
// costs a few multiplications for a few hundred stars. GL-free, so the pure parts are testable.
// Invariant: the cells cover the drawing order without gaps or overlaps, in ascending order; a
// star whose position is not finite sits in a last cell that is always in view, as it was.
#pragma once

#include "engine/StarField.h"
#include "platform/Math.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace stardrift {

struct StarCell {
    Vec3 centre;            // of the box around the cell's stars, in the field's own space
    float radius = 0.0f;    // half the box's diagonal: every star of the cell lies within it
    std::int32_t first = 0; // the cell's stars are order[first] .. order[first + count - 1]
    std::int32_t count = 0;
};

struct StarCells {
    std::vector<std::uint32_t> order; // the field's star indices in drawing order
    std::vector<StarCell> cells;      // non-empty cells only, by ascending first
};

// About this many stars make one cell, and cells are about as deep as they are wide; a field of
// fewer has a single cell, and no field has more than kMaxCellsPerSide cells along a side.
inline constexpr std::uint32_t kStarsPerCell = 48;
inline constexpr int kMaxCellsPerSide = 32;

// Sorts the stars into cells of a grid over their box. Keeps the order of stars within a cell.
StarCells SortIntoCells(std::span<const Star> stars);

// What a camera sees of one field: modelView takes the field's space to the camera's (column
// major; the camera looks along +z, y up); a point is in view when near <= z <= far and
// |x| * xSlope <= z and |y| * ySlope <= z. Slopes are the projection's focal terms, widened so a
// sprite whose centre is just outside still counts (see ViewVolumeFor).
struct ViewVolume {
    std::array<float, 16> modelView{};
    float xSlope = 1.0f;
    float ySlope = 1.0f;
    float nearZ = 0.0f;
    float farZ = 1.0f;
    float scale = 1.0f; // the largest of the field's axis scales, which grows a cell's radius
};

// The slopes of a perspective projection with focal terms xFocal (m[0]) and yFocal (m[5]) for a
// target of width x height pixels, widened by sprites up to maxSpritePixels across.
void WidenForSprites(ViewVolume& volume, float xFocal, float yFocal, float width, float height,
                     float maxSpritePixels);

// Whether any point within radius of centre (field space) can be in view.
bool CellInView(const StarCell& cell, const ViewVolume& volume);

// Writes the visible cells as runs of the drawing order, consecutive cells merged, into firsts
// and counts (each at least cells.size() long), and returns how many runs it wrote. Allocates
// nothing, so it runs on the frame path.
std::size_t VisibleRuns(std::span<const StarCell> cells, const ViewVolume& volume,
                        std::span<std::int32_t> firsts, std::span<std::int32_t> counts);

} // namespace stardrift
