// SkyGlow: see SkyGlow.h. Each ring edge crossing a node column adds its declination there; a
// node is inside a level when an odd number of that level's crossings lie above it, that is, on
// its column between it and the north pole.
#include "scene/sky/SkyGlow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stardrift {
namespace {

constexpr double kStep = kGlowStepTenths / 10.0; // degrees
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr int kLevels = 5;
// The glow's colour at full strength (all five levels): a little bluish white, faint enough that
// the band's core is a soft haze under the stars.
constexpr Color kGlowColor{0.125f, 0.135f, 0.165f, 1.0f};
constexpr Color kLineColor{0.075f, 0.100f, 0.150f, 1.0f};
// Nodes fainter than this (of full strength) add under two steps of 255 and count as dark: cells
// all of whose corners are, are left out, as the glow's area is what it costs to draw.
constexpr float kLit = 0.025f;
constexpr float kBlurNodes = 1.3f; // the blur's standard deviation, in grid steps along a great circle

double Wrap180(double d) {
    while (d > 180.0) {
        d -= 360.0;
    }
    while (d <= -180.0) {
        d += 360.0;
    }
    return d;
}

// Adds the crossings of one ring's edges with the node columns to crossings (one list a column).
void AddRingCrossings(std::span<const SkyPoint> ring, int columns,
                      std::vector<std::vector<float>>& crossings) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const SkyPoint& p = ring[k];
        const SkyPoint& q = ring[(k + 1) % ring.size()];
        const double a1 = p.ra * kDegreesPerRadian;
        const double d = Wrap180(q.ra * kDegreesPerRadian - a1);
        if (d == 0.0) {
            continue;
        }
        // Half-open on the ra the edge spans, so a vertex shared by two edges counts once.
        const double lo = d > 0.0 ? a1 : a1 + d;
        const double hi = lo + std::abs(d);
        for (double c = std::ceil(lo / kStep); c * kStep < hi; c += 1.0) {
            const double t = (c * kStep - a1) / d;
            const double dec = (p.dec + t * (q.dec - p.dec)) * kDegreesPerRadian;
            const int column = ((static_cast<int>(c) % columns) + columns) % columns;
            crossings[static_cast<std::size_t>(column)].push_back(static_cast<float>(dec));
        }
    }
}

// Blurs grid in place: along each row with a kernel widened by 1 / cos(dec), so the blur spans
// the same angle everywhere, then along each column.
void Blur(GlowGrid& grid) {
    const int cols = grid.columns, rows = grid.rows;
    std::vector<float> out(grid.level.size(), 0.0f);
    std::vector<double> weights;
    for (int j = 0; j < rows; ++j) {
        const double dec = (-90.0 + j * kStep) / kDegreesPerRadian;
        const double sigma = std::min(kBlurNodes / std::max(std::cos(dec), 0.02), cols / 4.0);
        const int reach = static_cast<int>(std::ceil(2.5 * sigma));
        weights.resize(static_cast<std::size_t>(2 * reach + 1));
        double weightSum = 0.0;
        for (int o = -reach; o <= reach; ++o) {
            weights[static_cast<std::size_t>(o + reach)] = std::exp(-0.5 * o * o / (sigma * sigma));
            weightSum += weights[static_cast<std::size_t>(o + reach)];
        }
        for (int i = 0; i < cols; ++i) {
            double sum = 0.0;
            for (int o = -reach; o <= reach; ++o) {
                sum +=
                    weights[static_cast<std::size_t>(o + reach)] * grid.At(((i + o) % cols + cols) % cols, j);
            }
            out[static_cast<std::size_t>(j * cols + i)] = static_cast<float>(sum / weightSum);
        }
    }
    const int reach = static_cast<int>(std::ceil(2.5 * kBlurNodes));
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            double sum = 0.0, weightSum = 0.0;
            for (int o = -reach; o <= reach; ++o) {
                if (j + o < 0 || j + o >= rows) {
                    continue;
                }
                const double w = std::exp(-0.5 * o * o / (kBlurNodes * kBlurNodes));
                sum += w * out[static_cast<std::size_t>((j + o) * cols + i)];
                weightSum += w;
            }
            grid.level[static_cast<std::size_t>(j * cols + i)] = static_cast<float>(sum / weightSum);
        }
    }
}

} // namespace

GlowGrid FillOutline(const SkyOutline& outline) {
    GlowGrid grid;
    grid.columns = static_cast<int>(std::lround(360.0 / kStep));
    grid.rows = static_cast<int>(std::lround(180.0 / kStep)) + 1;
    grid.level.assign(static_cast<std::size_t>(grid.columns * grid.rows), 0.0f);
    std::vector<std::vector<float>> crossings(static_cast<std::size_t>(grid.columns));
    for (int level = 1; level <= kLevels; ++level) {
        for (std::vector<float>& c : crossings) {
            c.clear();
        }
        for (const SkyOutlineRing& ring : outline.rings) {
            if (ring.level == level && ring.first + ring.count <= outline.points.size()) {
                AddRingCrossings(std::span(outline.points).subspan(ring.first, ring.count), grid.columns,
                                 crossings);
            }
        }
        for (int i = 0; i < grid.columns; ++i) {
            std::vector<float>& column = crossings[static_cast<std::size_t>(i)];
            std::sort(column.begin(), column.end());
            // Walking up the column, each crossing passed leaves one fewer above the node.
            std::size_t below = 0;
            for (int j = 0; j < grid.rows; ++j) {
                const float dec = static_cast<float>(-90.0 + j * kStep);
                while (below < column.size() && column[below] < dec) {
                    ++below;
                }
                if ((column.size() - below) % 2 == 1) {
                    grid.level[static_cast<std::size_t>(j * grid.columns + i)] += 1.0f;
                }
            }
        }
    }
    return grid;
}

void MakeMilkyWayGlow(const SkyOutline& outline, const PrecessionTurn& precession, SkyMesh& mesh) {
    GlowGrid grid = FillOutline(outline);
    Blur(grid);
    const int cols = grid.columns, rows = grid.rows;
    const auto strength = [&](int i, int j) { return grid.At(i % cols, j) / static_cast<float>(kLevels); };
    mesh.vertices.clear();
    mesh.indices.clear();
    std::vector<std::uint32_t> vertexOf(grid.level.size(), UINT32_MAX);
    const auto vertex = [&](int i, int j) {
        const std::size_t at = static_cast<std::size_t>(j * cols + i % cols);
        if (vertexOf[at] == UINT32_MAX) {
            const double ra = (i % cols) * kStep / kDegreesPerRadian;
            const double dec = (-90.0 + j * kStep) / kDegreesPerRadian;
            const SkyPoint place{static_cast<float>(ra), static_cast<float>(dec)};
            // A gentle curve: the faint outer levels still show, the core does not burn out.
            const float s = std::pow(std::clamp(strength(i, j), 0.0f, 1.0f), 0.8f);
            vertexOf[at] = static_cast<std::uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back({SkyDirection(place, precession),
                                     {kGlowColor.r * s, kGlowColor.g * s, kGlowColor.b * s, 1.0f}});
        }
        return vertexOf[at];
    };
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            if (std::max({strength(i, j), strength(i + 1, j), strength(i, j + 1), strength(i + 1, j + 1)}) <
                kLit) {
                continue;
            }
            const std::uint32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i, j + 1),
                                d = vertex(i + 1, j + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    }
}

std::vector<SkyVertex> FigureLines(const SkyFigures& figures, const PrecessionTurn& precession) {
    std::vector<SkyVertex> lines;
    for (const SkyFigureLine& line : figures.lines) {
        if (line.first + line.count > figures.points.size()) {
            continue;
        }
        for (std::size_t k = 0; k + 1 < line.count; ++k) {
            lines.push_back({SkyDirection(figures.points[line.first + k], precession), kLineColor});
            lines.push_back({SkyDirection(figures.points[line.first + k + 1], precession), kLineColor});
        }
    }
    return lines;
}

} // namespace stardrift
