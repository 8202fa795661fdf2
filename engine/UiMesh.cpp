// UiMesh and UiGraphic: see UiMesh.h.
#include "engine/UiMesh.h"

#include "engine/SceneObject.h"

#include <cmath>

namespace stardrift {

namespace {

std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) { // NaN too
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    // Here v lies strictly between 0 and 1, so the result fits a byte; 0.5 gives 127.5, stored as
    // 128.
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

} // namespace

Color32 ToColor32(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

bool UiMesh::AddVert(const Vec3& position, Color32 color, const UiVec4& uv0) {
    if (vertices_.size() >= kMaxVertices) {
        return false;
    }
    vertices_.push_back({position, color, uv0});
    return true;
}

bool UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Vertices must be added before the triangles that name them, since indices are checked
    // against the current count.
    const std::size_t n = vertices_.size();
    if (a >= n || b >= n || c >= n) {
        return false;
    }
    triangles_.push_back({a, b, c});
    return true;
}

void UiGraphic::SetColor(const Color& color) {
    if (!(color_ == color)) {
        color_ = color;
        dirty_ = true;
    }
}

UiElement* UiGraphic::Element() const {
    return Object().GetComponent<UiElement>();
}

bool UiGraphic::NeedsRebuild() const {
    const UiElement* e = Element();
    // The revision alone can't tell two elements apart, as both may stand at 0, so the element's
    // address is compared too.
    return dirty_ || e != builtFor_ || (e && e->Revision() != builtRevision_);
}

bool UiGraphic::Rebuild() {
    if (!NeedsRebuild()) {
        return false;
    }
    const UiElement* e = Element();
    // The mesh still holds the previous build, so an override that starts afresh must clear it.
    OnPopulateMesh(mesh_);
    // Cleared after the fill, so a SetVerticesDirty() made inside OnPopulateMesh doesn't cause
    // another rebuild.
    dirty_ = false;
    builtFor_ = e;
    builtRevision_ = e ? e->Revision() : 0;
    return true;
}

UiRect UiGraphic::PixelAdjustedRect() const {
    const UiElement* e = Element();
    return e ? e->PixelAdjustedRect() : UiRect{};
}

UiVec2 UiGraphic::Pivot() const {
    const UiElement* e = Element();
    return e ? e->Pivot() : UiVec2{0.5f, 0.5f};
}

} // namespace stardrift
