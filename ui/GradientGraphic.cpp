// GradientGraphic: see GradientGraphic.h.
#include "ui/GradientGraphic.h"

namespace stardrift {

// Draws one quad around the pivot-relative centre, each corner carrying its own colour for
// blending across the triangles.
void GradientGraphic::OnPopulateMesh(UiMesh& mesh) {
    const UiRect r = PixelAdjustedRect();
    const float w = r.width;
    const float h = r.height;
    mesh.Clear();
    const UiVec2 p = Pivot();
    const float cx = w * (0.5f - p.x);
    const float cy = h * (0.5f - p.y);
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    const UiVec4 uv{};
    mesh.AddVert({cx - hw, cy - hh, 0.0f}, bottomLeftColor, uv);
    mesh.AddVert({cx + hw, cy - hh, 0.0f}, bottomRightColor, uv);
    mesh.AddVert({cx - hw, cy + hh, 0.0f}, topLeftColor, uv);
    mesh.AddVert({cx + hw, cy + hh, 0.0f}, topRightColor, uv);
    // Both triangles share the top-left to bottom-right diagonal, so the other two corner colours
    // each reach only one triangle.
    mesh.AddTriangle(0, 2, 1);
    mesh.AddTriangle(2, 3, 1);
}

} // namespace stardrift
