// GlHandle: move-only owners of GL object names (buffers, vertex arrays, textures, framebuffers,
// renderbuffers, shaders, programs), so no bare GLuint leaves the GL backends and every object is
// deleted exactly once. Invariant: a handle is destroyed while the context that made it is current;
// the renderer and the headless target guarantee that by dying before their context.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace stardrift {

template <typename Traits> class GlHandle {
public:
    GlHandle() = default;
    // Takes ownership of an existing name (0 means none).
    explicit GlHandle(GLuint name) : name_(name) {}
    ~GlHandle() { Reset(); }

    GlHandle(GlHandle&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    // Makes a fresh object, releasing the one held.
    static GlHandle Make() { return GlHandle(Traits::Create()); }

    GLuint Get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void Reset() {
        if (name_ != 0) {
            Traits::Destroy(name_);
            name_ = 0;
        }
    }

private:
    GLuint name_ = 0;
};

namespace gl_traits {
struct Buffer {
    static GLuint Create() {
        GLuint n = 0;
        glGenBuffers(1, &n);
        return n;
    }
    static void Destroy(GLuint n) { glDeleteBuffers(1, &n); }
};
struct VertexArray {
    static GLuint Create() {
        GLuint n = 0;
        glGenVertexArrays(1, &n);
        return n;
    }
    static void Destroy(GLuint n) { glDeleteVertexArrays(1, &n); }
};
struct Texture {
    static GLuint Create() {
        GLuint n = 0;
        glGenTextures(1, &n);
        return n;
    }
    static void Destroy(GLuint n) { glDeleteTextures(1, &n); }
};
struct Framebuffer {
    static GLuint Create() {
        GLuint n = 0;
        glGenFramebuffers(1, &n);
        return n;
    }
    static void Destroy(GLuint n) { glDeleteFramebuffers(1, &n); }
};
struct Renderbuffer {
    static GLuint Create() {
        GLuint n = 0;
        glGenRenderbuffers(1, &n);
        return n;
    }
    static void Destroy(GLuint n) { glDeleteRenderbuffers(1, &n); }
};
struct Shader {
    static void Destroy(GLuint n) { glDeleteShader(n); }
};
struct Program {
    static GLuint Create() { return glCreateProgram(); }
    static void Destroy(GLuint n) { glDeleteProgram(n); }
};
} // namespace gl_traits

using GlBuffer = GlHandle<gl_traits::Buffer>;
using GlVertexArray = GlHandle<gl_traits::VertexArray>;
using GlTexture = GlHandle<gl_traits::Texture>;
using GlFramebuffer = GlHandle<gl_traits::Framebuffer>;
using GlRenderbuffer = GlHandle<gl_traits::Renderbuffer>;
using GlShader = GlHandle<gl_traits::Shader>; // made with glCreateShader(type), then adopted
using GlProgram = GlHandle<gl_traits::Program>;

} // namespace stardrift
