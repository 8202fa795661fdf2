// SkyMeshPass: the renderer's pass for SkyMesh (the Milky Way's glow and constellation lines):
// vertex-coloured triangles and 1-pixel lines added onto the target with a trivial shader, each
// mesh uploaded once per revision and kept while drawn. Owned by the Renderer, which sets the
// target, the blending (ONE, ONE) and the matrices; it keeps no other GL state of its own.
// Invariant: every call, the destructor included, happens with the creating context current.
#pragma once

#include "backends/gl/GlHandle.h"
#include "engine/SkyMesh.h"
#include "platform/Log.h"

#include <array>
#include <cstdint>
#include <vector>

namespace stardrift {

enum class SkyMeshParts { Triangles, Lines, Both };

class SkyMeshPass {
public:
    // Builds the programs; false when they do not build (the output is then in log).
    bool Build(bool gles, Log& log);

    // Starts the frame's meshes: projection (column-major) for all, and with room (non-zero)
    // the star room's texture, which dims each pixel as the cover over it lets through.
    void Begin(const std::array<float, 16>& projection, GLuint room);
    // Draws parts of mesh with modelView (column-major); uploads it first when new or changed.
    // After a mesh's first frame it allocates nothing.
    void Draw(const SkyMesh& mesh, const std::array<float, 16>& modelView, std::uint64_t frame,
              SkyMeshParts parts = SkyMeshParts::Both);
    // Keeps mesh's copy as drawn this frame without drawing it (its picture is kept elsewhere).
    void Touch(const SkyMesh& mesh, std::uint64_t frame);
    // Frees the copies of meshes not drawn for more than idleFrames frames.
    void ForgetIdle(std::uint64_t frame, std::uint64_t idleFrames);
    void Release() { copies_.clear(); }
    std::size_t CachedCount() const { return copies_.size(); }

private:
    struct Copy {
        std::uint64_t id = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastFrame = 0;
        GLsizei triangleIndices = 0;
        GLint firstLine = 0;
        GLsizei lineVertices = 0;
        GlBuffer vertices;
        GlBuffer indices;
        GlVertexArray vertexArray;
    };
    struct Uniforms {
        GLint modelView = -1, projection = -1;
    };
    Copy& CopyOf(const SkyMesh& mesh);
    static void Upload(Copy& copy, const SkyMesh& mesh);

    GlProgram plain_;
    GlProgram covered_;
    Uniforms plainUniforms_, coveredUniforms_;
    const Uniforms* active_ = &plainUniforms_;
    std::vector<Copy> copies_;
};

} // namespace stardrift
