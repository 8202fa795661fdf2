// CircleGraphic: draws a filled ellipse, the rectangle outside an ellipse, or an elliptical
// ring, in its element's rectangle and tint colour, with detail segments around the ellipse.
//
// | mode        | vertices          | triangles          | rim points computed |
// |-------------|-------------------|--------------------|---------------------|
// | FillInside  | n + 1 (2 if n<2)  | n (1 if n<2)       | n - 1               |
// | FillOutside | 8 + 4q, q=(n+3)/4 | 4q (0 if q<1)      | 4q                  |
// | Edge        | 2n (2 if n<2)     | 2n (2 if n<2)      | n - 1               |
//
// Invariant: detail is capped so one mesh can index every vertex (UiMesh::kMaxVertices); the
// counts are worked out in 64 bits, and the angle step is computed only when it is used.
#pragma once

#include "engine/UiMesh.h"

#include <cstdint>

namespace stardrift {

class CircleGraphic : public UiGraphic {
public:
    enum class Mode : std::int32_t {
        FillInside = 0,  // the filled ellipse
        FillOutside = 1, // the rectangle minus the ellipse: four corner fans
        Edge = 2,        // a ring edgeThickness wide, inwards from the rim
    };

    std::int32_t detail = 64;
    Mode mode = Mode::FillInside;
    float edgeThickness = 1.0f; // Edge only

    // Working values, rewritten at every rebuild; uv stays (0, 0).
    UiVec2 uv{};
    Color32 color32{};
    float width = 1.0f;  // horizontal radius
    float height = 1.0f; // vertical radius
    float deltaWidth = 0.0f;
    float deltaHeight = 0.0f;
    float deltaRadians = 0.0f; // 0 when no rim point is used

    // The largest segment count mode can draw in one mesh.
    static std::int64_t MaxDetail(Mode mode);

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    void FillInside(UiMesh& mesh, std::int64_t n) const;
    void FillOutside(UiMesh& mesh, std::int64_t q) const;
    void FillEdge(UiMesh& mesh, std::int64_t n) const;
    Vec3 Rim(std::int64_t i) const;
    void Add(UiMesh& mesh, float x, float y) const;
};

} // namespace stardrift
