// CircleGraphic: see CircleGraphic.h. Vertex and triangle order are part of the contract (a
// renderer or a test may rely on them), so each fill adds them in one fixed sequence.
#include "ui/CircleGraphic.h"

#include <algorithm>
#include <cmath>

namespace stardrift {

namespace {

// Builds the mesh of a filled ellipse, the area around one, or a ring, centred in the element's
// rectangle. OnPopulateMesh clears the mesh, stores colour, radii, centre and angle step in
// members, then passes a capped segment count to one fill method. The fills read those members,
// directly or through Add and Rim, so they must be set first. Triangle indices follow the order of
// the Add calls, so moving one call shifts the indices after it.
constexpr auto kMaxVertices = static_cast<std::int64_t>(UiMesh::kMaxVertices);

std::uint32_t U(std::int64_t i) {
    return static_cast<std::uint32_t>(i);
}

} // namespace

// Each case solves its mode's vertex count for the limit: n + 1, 8 + 4q and 2n. A limit of 100
// would give 99, 92 and 50.
std::int64_t CircleGraphic::MaxDetail(Mode mode) {
    switch (mode) {
    case Mode::FillInside:
        return kMaxVertices - 1;
    case Mode::FillOutside:
        return 4 * ((kMaxVertices - 8) / 4); // q at most (max - 8) / 4
    default:
        return kMaxVertices / 2;
    }
}

void CircleGraphic::Add(UiMesh& mesh, float x, float y) const {
    mesh.AddVert({x, y, 0.0f}, color32, {uv.x, uv.y, 0.0f, 0.0f});
}

Vec3 CircleGraphic::Rim(std::int64_t i) const {
    const float theta = static_cast<float>(i) * deltaRadians;
    return {deltaWidth + width * std::cos(theta), deltaHeight + height * std::sin(theta), 0.0f};
}

void CircleGraphic::OnPopulateMesh(UiMesh& mesh) {
    const UiRect r = PixelAdjustedRect();
    color32 = ToColor32(GetColor());
    width = r.width * 0.5f;
    height = r.height * 0.5f;
    mesh.Clear();
    const UiVec2 p = Pivot();
    // Vertices are relative to the pivot: at width 100 a pivot x of 0 puts the centre at 50, and
    // 0.5 puts it at 0.
    deltaWidth = r.width * (0.5f - p.x);
    deltaHeight = (0.5f - p.y) * r.height;

    constexpr float kDegToRadF = static_cast<float>(3.14159265358979323846 / 180.0);
    const std::int64_t n = std::min<std::int64_t>(detail, MaxDetail(mode));
    deltaRadians = 0.0f;
    switch (mode) {
    case Mode::FillInside:
        if (n >= 1) {
            deltaRadians = (360.0f / static_cast<float>(n)) * kDegToRadF;
        }
        FillInside(mesh, n);
        break;
    case Mode::FillOutside: {
        // Rounds up to whole quarters so that rim points land on the quarter starts: detail 5
        // gives q = 2, hence 8 steps of 45 degrees.
        const std::int64_t q = (n + 3) / 4; // truncates towards zero, as integer division does
        if (q >= 1) {
            deltaRadians = (360.0f / static_cast<float>(4 * q)) * kDegToRadF;
        }
        FillOutside(mesh, q);
        break;
    }
    default:
        if (n >= 1) {
            deltaRadians = (360.0f / static_cast<float>(n)) * kDegToRadF;
        }
        FillEdge(mesh, n);
        break;
    }
}

void CircleGraphic::FillInside(UiMesh& mesh, std::int64_t n) const {
    Add(mesh, deltaWidth, deltaHeight);
    Add(mesh, deltaWidth + width, deltaHeight);
    for (std::int64_t i = 1; i < n; ++i) {
        const Vec3 v = Rim(i);
        Add(mesh, v.x, v.y);
        mesh.AddTriangle(U(i + 1), U(i), 0);
    }
    // Closes the fan from the last rim vertex back to vertex 1; below two segments k = 1 gives a
    // triangle of no area.
    const std::int64_t k = n >= 2 ? n : 1;
    mesh.AddTriangle(1, U(k), 0);
}

void CircleGraphic::FillOutside(UiMesh& mesh, std::int64_t q) const {
    const float cx = deltaWidth;
    const float cy = deltaHeight;
    const float a = width;
    const float b = height;
    Add(mesh, cx + a, cy + b); // top-right
    Add(mesh, cx - a, cy + b); // top-left
    Add(mesh, cx - a, cy - b); // bottom-left
    Add(mesh, cx + a, cy - b); // bottom-right
    // Quarter starts are placed exactly rather than through sine and cosine.
    const float starts[4][2] = {{cx + a, cy}, {cx, cy + b}, {cx - a, cy}, {cx, cy - b}};
    std::int64_t t = 4;
    for (std::int64_t k = 0; k < 4; ++k) {
        Add(mesh, starts[k][0], starts[k][1]);
        ++t;
        // A quarter's last rim point gets its own vertex although the next quarter starts there:
        // with q = 1, corner 0 uses vertices 4 and 5, corner 1 uses 6 and 7.
        for (std::int64_t i = k * q + 1; i <= (k + 1) * q; ++i) {
            const Vec3 v = Rim(i);
            Add(mesh, v.x, v.y);
            mesh.AddTriangle(U(k), U(t - 1), U(t));
            ++t;
        }
    }
}

void CircleGraphic::FillEdge(UiMesh& mesh, std::int64_t n) const {
    const float cx = deltaWidth;
    const float cy = deltaHeight;
    const float a = width;
    const float b = height;
    const float ai = a - edgeThickness;
    const float bi = b - edgeThickness;
    Add(mesh, cx + a, cy);
    Add(mesh, cx + ai, cy);
    for (std::int64_t i = 1; i < n; ++i) {
        const float theta = static_cast<float>(i) * deltaRadians;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        Add(mesh, cx + a * c, cy + b * s);
        Add(mesh, cx + ai * c, cy + bi * s);
        mesh.AddTriangle(U(2 * i), U(2 * i - 2), U(2 * i - 1));
        mesh.AddTriangle(U(2 * i), U(2 * i - 1), U(2 * i + 1));
    }
    // Joins the last outer and inner pair to vertices 0 and 1: n = 3 gives m = 6, so triangles (0,
    // 4, 5) and (0, 5, 1).
    const std::int64_t m = n >= 2 ? 2 * n : 2;
    mesh.AddTriangle(0, U(m - 2), U(m - 1));
    mesh.AddTriangle(0, U(m - 1), 1);
}

} // namespace stardrift
