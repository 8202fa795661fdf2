// SkyMeshPass: see SkyMeshPass.h. A faint smooth glow in 8 bits would show its steps as bands, but
// it is added onto the background, whose half step of noise dithers the sum: the glow needs none
// of its own, and every instruction per pixel counts on a software rasteriser, where the glow's
// area is most of what it costs.
#include "backends/gl/SkyMeshPass.h"

#include "backends/gl/Shaders.h"

#include <algorithm>
#include <cstddef>

namespace stardrift {

// Draws meshes with one of two programs: Begin binds it and points active_ at its uniform
// locations, and Draw relies on both, so Build must have succeeded and Begin must come before
// Draw, with no other program bound between them. Each mesh has a Copy found by its id, and Draw
// uploads again when the revision differs. Draw and Touch stamp the copy with the frame number,
// which ForgetIdle uses to drop idle ones.
const char* const kSkyMeshVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_modelView;
uniform mat4 u_projection;
out vec3 v_color;
void main() {
    v_color = a_color.rgb;
    gl_Position = u_projection * (u_modelView * vec4(a_position, 1.0));
}
)";

const char* const kSkyMeshFs = R"(
in vec3 v_color;
out vec4 o_color;
#ifdef COVERED
uniform sampler2D u_starRoom; // see the stars' COVERED: what the cover lets through, per pixel
#endif
void main() {
    vec3 light = v_color;
#ifdef COVERED
    vec4 room = texelFetch(u_starRoom, ivec2(gl_FragCoord.xy), 0);
    light = min(light * room.a, room.rgb);
#endif
    o_color = vec4(light, 0.0);
}
)";

// Both programs are built before either is checked, so one log shows the failures of both.
bool SkyMeshPass::Build(bool gles, Log& log) {
    plain_ = BuildProgram(ShaderKind::SkyMesh, gles, log);
    covered_ = BuildProgram(ShaderKind::SkyMeshCovered, gles, log);
    if (!plain_ || !covered_) {
        return false;
    }
    const auto locations = [](const GlProgram& p) {
        return Uniforms{glGetUniformLocation(p.Get(), "u_modelView"),
                        glGetUniformLocation(p.Get(), "u_projection")};
    };
    plainUniforms_ = locations(plain_);
    coveredUniforms_ = locations(covered_);
    // A sampler's unit is stored in its program, so setting it once is enough, but the program
    // must be bound for that; the caller's program is put back afterwards. Unit 2 must match
    // GL_TEXTURE2 in Begin.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(covered_.Get());
    glUniform1i(glGetUniformLocation(covered_.Get(), "u_starRoom"), 2);
    glUseProgram(static_cast<GLuint>(program));
    return true;
}

void SkyMeshPass::Begin(const std::array<float, 16>& projection, GLuint room) {
    if (room != 0) {
        glUseProgram(covered_.Get());
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, room);
        active_ = &coveredUniforms_;
    } else {
        glUseProgram(plain_.Get());
        active_ = &plainUniforms_;
    }
    glUniformMatrix4fv(active_->projection, 1, GL_FALSE, projection.data());
}

// The reference points into copies_, so it holds only until the vector next grows or is erased
// from.
SkyMeshPass::Copy& SkyMeshPass::CopyOf(const SkyMesh& mesh) {
    auto it = std::find_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.id == mesh.Id(); });
    if (it == copies_.end()) {
        Copy copy;
        copy.id = mesh.Id();
        copy.revision = mesh.Revision() + 1; // forces the first upload
        copy.vertices = GlBuffer::Make();
        copy.indices = GlBuffer::Make();
        copy.vertexArray = GlVertexArray::Make();
        // The vertex array must be bound first: it records the index buffer binding and, with each
        // attribute pointer, the vertex buffer bound at that moment.
        glBindVertexArray(copy.vertexArray.Get());
        glBindBuffer(GL_ARRAY_BUFFER, copy.vertices.Get());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copy.indices.Get());
        constexpr auto stride = static_cast<GLsizei>(sizeof(SkyVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SkyVertex, position)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(SkyVertex, color)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        copies_.push_back(std::move(copy));
        it = copies_.end() - 1;
    }
    return *it;
}

// The triangles' vertices first, then the lines' in the same buffer.
void SkyMeshPass::Upload(Copy& copy, const SkyMesh& mesh) {
    // The index buffer binding belongs to the vertex array, so without this bind the index upload
    // below would land in another copy's buffer.
    glBindVertexArray(copy.vertexArray.Get());
    const std::size_t triangles = mesh.vertices.size();
    const std::size_t lines = mesh.lineVertices.size();
    glBindBuffer(GL_ARRAY_BUFFER, copy.vertices.Get());
    // Sized for both parts, then filled in two steps: with 100 triangle vertices and 20 line
    // vertices, the lines start at vertex 100, which becomes firstLine.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((triangles + lines) * sizeof(SkyVertex)), nullptr,
                 GL_STATIC_DRAW);
    if (triangles > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(triangles * sizeof(SkyVertex)),
                        mesh.vertices.data());
    }
    if (lines > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(triangles * sizeof(SkyVertex)),
                        static_cast<GLsizeiptr>(lines * sizeof(SkyVertex)), mesh.lineVertices.data());
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.empty() ? nullptr : mesh.indices.data(), GL_STATIC_DRAW);
    copy.triangleIndices = static_cast<GLsizei>(mesh.indices.size());
    copy.firstLine = static_cast<GLint>(triangles);
    copy.lineVertices = static_cast<GLsizei>(lines);
    copy.revision = mesh.Revision();
}

void SkyMeshPass::Draw(const SkyMesh& mesh, const std::array<float, 16>& modelView, std::uint64_t frame,
                       SkyMeshParts parts) {
    Copy& copy = CopyOf(mesh);
    if (copy.revision != mesh.Revision()) {
        Upload(copy, mesh);
    }
    copy.lastFrame = frame;
    glUniformMatrix4fv(active_->modelView, 1, GL_FALSE, modelView.data());
    glBindVertexArray(copy.vertexArray.Get());
    if (copy.triangleIndices > 0 && parts != SkyMeshParts::Lines) {
        glDrawElements(GL_TRIANGLES, copy.triangleIndices, GL_UNSIGNED_INT, nullptr);
    }
    if (copy.lineVertices > 0 && parts != SkyMeshParts::Triangles) {
        glDrawArrays(GL_LINES, copy.firstLine, copy.lineVertices);
    }
}

// A mesh not seen before gets a copy without data here; its upload waits for Draw.
void SkyMeshPass::Touch(const SkyMesh& mesh, std::uint64_t frame) {
    CopyOf(mesh).lastFrame = frame;
}

// A copy last used in frame 40 with idleFrames 60 survives frame 100 and goes at 101. The
// subtraction is unsigned, so frame must not be behind a copy's lastFrame.
void SkyMeshPass::ForgetIdle(std::uint64_t frame, std::uint64_t idleFrames) {
    std::erase_if(copies_, [&](const Copy& c) { return frame - c.lastFrame > idleFrames; });
}

} // namespace stardrift
