// StarCells: see the header. The sort is a counting sort by cell index, so it is linear in the
// stars and stable; cells are numbered x-major, so neighbours along z sit next to each other and
// merge into one run when both are in view.
#include "backends/gl/StarCells.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stardrift {
namespace {

bool Finite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

struct Box {
    Vec3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max()};
    Vec3 high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
              -std::numeric_limits<float>::max()};
    void Add(const Vec3& p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
};

struct Grid {
    int x = 1, y = 1, z = 1;
    std::size_t Cells() const { return static_cast<std::size_t>(x) * y * z; }
};

int Slots(float span, float edge) {
    return std::clamp(static_cast<int>(std::lround(span / edge)), 1, kMaxCellsPerSide);
}

// Cells about as deep as they are wide, about one per kStarsPerCell stars: a flat disc is cut
// along its breadth, not into slabs thinner than its height.
Grid GridFor(std::size_t stars, const Vec3& span) {
    const float longest = std::max({span.x, span.y, span.z});
    const std::size_t wanted = std::max<std::size_t>(1, stars / kStarsPerCell);
    if (!(longest > 0.0f) || wanted == 1) {
        return {};
    }
    float coarse = longest, fine = longest / static_cast<float>(kMaxCellsPerSide);
    for (int i = 0; i < 32; ++i) { // the edge whose grid holds the wanted number of cells
        const float edge = 0.5f * (coarse + fine);
        const Grid g{Slots(span.x, edge), Slots(span.y, edge), Slots(span.z, edge)};
        (g.Cells() > wanted ? fine : coarse) = edge;
    }
    return {Slots(span.x, coarse), Slots(span.y, coarse), Slots(span.z, coarse)};
}

int Slot(float value, float low, float span, int side) {
    const float t = span > 0.0f ? (value - low) / span : 0.0f;
    return std::clamp(static_cast<int>(t * static_cast<float>(side)), 0, side - 1);
}

} // namespace

StarCells SortIntoCells(std::span<const Star> stars) {
    Box all;
    for (const Star& s : stars) {
        if (Finite(s.position)) {
            all.Add(s.position);
        }
    }
    const Vec3 span = all.high - all.low;
    const Grid g = GridFor(stars.size(), span);
    const std::size_t grid = g.Cells();
    const std::size_t lost = grid; // the cell of stars without a place
    std::vector<std::uint32_t> cellOf(stars.size());
    std::vector<std::uint32_t> starts(grid + 2, 0);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const Vec3& p = stars[i].position;
        std::size_t cell = lost;
        if (Finite(p)) {
            cell = (static_cast<std::size_t>(Slot(p.x, all.low.x, span.x, g.x)) * g.y +
                    static_cast<std::size_t>(Slot(p.y, all.low.y, span.y, g.y))) *
                       g.z +
                   static_cast<std::size_t>(Slot(p.z, all.low.z, span.z, g.z));
        }
        cellOf[i] = static_cast<std::uint32_t>(cell);
        ++starts[cell + 1];
    }
    for (std::size_t c = 1; c < starts.size(); ++c) {
        starts[c] += starts[c - 1];
    }
    StarCells out;
    out.order.resize(stars.size());
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        out.order[next[cellOf[i]]++] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t c = 0; c <= grid; ++c) {
        const std::uint32_t first = starts[c], end = starts[c + 1];
        if (first == end) {
            continue;
        }
        StarCell cell;
        cell.first = static_cast<std::int32_t>(first);
        cell.count = static_cast<std::int32_t>(end - first);
        if (c == lost) {
            cell.radius = std::numeric_limits<float>::infinity();
        } else {
            Box box;
            for (std::uint32_t k = first; k < end; ++k) {
                box.Add(stars[out.order[k]].position);
            }
            cell.centre = (box.low + box.high) * 0.5f;
            cell.radius = Length(box.high - box.low) * 0.5f;
        }
        out.cells.push_back(cell);
    }
    return out;
}

void WidenForSprites(ViewVolume& volume, float xFocal, float yFocal, float width, float height,
                     float maxSpritePixels) {
    // A sprite reaches half its size past its centre: in clip terms maxSprite / width of w.
    const float xMargin = maxSpritePixels / std::max(width, 1.0f);
    const float yMargin = maxSpritePixels / std::max(height, 1.0f);
    volume.xSlope = std::abs(xFocal) / (1.0f + xMargin);
    volume.ySlope = std::abs(yFocal) / (1.0f + yMargin);
}

bool CellInView(const StarCell& cell, const ViewVolume& v) {
    if (!(cell.radius < std::numeric_limits<float>::infinity())) {
        return true; // also NaN: never cull what cannot be placed
    }
    const auto& m = v.modelView;
    const Vec3& p = cell.centre;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float r = cell.radius * v.scale;
    if (z + r < v.nearZ || z - r > v.farZ) {
        return false;
    }
    // Distance from each side plane through the eye, outward positive.
    const float xLength = std::sqrt(v.xSlope * v.xSlope + 1.0f);
    const float yLength = std::sqrt(v.ySlope * v.ySlope + 1.0f);
    return v.xSlope * std::abs(x) - z <= r * xLength && v.ySlope * std::abs(y) - z <= r * yLength;
}

std::size_t VisibleRuns(std::span<const StarCell> cells, const ViewVolume& volume,
                        std::span<std::int32_t> firsts, std::span<std::int32_t> counts) {
    std::size_t runs = 0;
    for (const StarCell& cell : cells) {
        if (!CellInView(cell, volume)) {
            continue;
        }
        if (runs > 0 && firsts[runs - 1] + counts[runs - 1] == cell.first) {
            counts[runs - 1] += cell.count;
        } else if (runs < firsts.size() && runs < counts.size()) {
            firsts[runs] = cell.first;
            counts[runs] = cell.count;
            ++runs;
        }
    }
    return runs;
}

} // namespace stardrift
