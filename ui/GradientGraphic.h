// GradientGraphic: fills its element's rectangle with a four-corner gradient, one colour per
// corner. The tint colour is not applied; the corner colours are the vertex colours.
#pragma once

#include "engine/UiMesh.h"

namespace stardrift {

class GradientGraphic : public UiGraphic {
public:
    Color32 topLeftColor{255, 255, 255, 255};
    Color32 topRightColor{255, 255, 255, 255};
    Color32 bottomLeftColor{255, 255, 255, 255};
    Color32 bottomRightColor{255, 255, 255, 255};

protected:
    // Vertices bottom-left, bottom-right, top-left, top-right; triangles (0, 2, 1), (2, 3, 1).
    void OnPopulateMesh(UiMesh& mesh) override;
};

} // namespace stardrift
