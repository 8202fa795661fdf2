// UI meshes and the graphics that fill them. A UiGraphic sits on a UI element, has a tint
// colour, and refills its mesh only when it has been marked dirty (first shown, colour changed,
// SetVerticesDirty) or its element's rectangle changed; a renderer calls Rebuild() before
// drawing Mesh() as vertex-coloured triangles. This file draws nothing itself.
// Invariant: a mesh's triangles only name vertices it holds, and it never holds more than
// UiMesh::kMaxVertices vertices (the renderer's 16-bit index range).
#pragma once

#include "engine/Component.h"
#include "engine/UiElement.h"
#include "platform/Color.h"
#include "platform/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stardrift {

// 8 bits per channel.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Each channel clamped to [0, 1], times 255, rounded to the nearest; NaN gives 0.
Color32 ToColor32(const Color& c);

struct UiVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    friend constexpr bool operator==(const UiVec4&, const UiVec4&) = default;
};

struct UiVertex {
    Vec3 position;
    Color32 color;
    UiVec4 uv0;
};

struct UiTriangle {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    friend constexpr bool operator==(const UiTriangle&, const UiTriangle&) = default;
};

// The mesh builder. Clear keeps the capacity, so a rebuild of the same shape allocates nothing.
class UiMesh {
public:
    static constexpr std::size_t kMaxVertices = 65536;

    void Clear() {
        vertices_.clear();
        triangles_.clear();
    }
    // False (and nothing added) once the mesh holds kMaxVertices vertices.
    bool AddVert(const Vec3& position, Color32 color, const UiVec4& uv0);
    // False (and nothing added) when an index names no vertex of this mesh.
    bool AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<UiTriangle>& Triangles() const { return triangles_; }
    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t TriangleCount() const { return triangles_.size(); }

private:
    std::vector<UiVertex> vertices_;
    std::vector<UiTriangle> triangles_;
};

class UiGraphic : public Component {
public:
    // The tint colour; a change marks the mesh dirty.
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color);

    void SetVerticesDirty() { dirty_ = true; }
    // Dirty, or the element's rectangle changed since the last rebuild.
    bool NeedsRebuild() const;
    // Refills the mesh through OnPopulateMesh when NeedsRebuild(); true when it did.
    bool Rebuild();
    const UiMesh& Mesh() const { return mesh_; }

    // The element on the same object, or null (then the rectangle is empty).
    UiElement* Element() const;
    UiRect PixelAdjustedRect() const;
    UiVec2 Pivot() const;

protected:
    // Fills mesh (already holding the previous build) for the current rectangle and colour.
    virtual void OnPopulateMesh(UiMesh& mesh) = 0;
    // Being shown again rebuilds; a graphic that overrides this calls it.
    void OnEnable() override { dirty_ = true; }

private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool dirty_ = true;
    std::uint64_t builtRevision_ = 0;
    const UiElement* builtFor_ = nullptr;
    UiMesh mesh_;
};

} // namespace stardrift
