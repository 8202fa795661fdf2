// EglContext: an OpenGL context without any window system, for headless frames and tests.
// Owns the EGL display connection (shared and counted when several contexts use the same
// display), the context and, on the fallback path, a small pbuffer. Says which road it took.
// It makes no framebuffer to draw into; OffscreenTarget does. Destroy GL objects before it.
#pragma once

#include "platform/Result.h"

#include <memory>
#include <string>

namespace stardrift {

struct EglContextOptions {
    bool trySurfaceless = true; // EGL_MESA_platform_surfaceless; off: the default display and a pbuffer
    bool preferGles = true;     // OpenGL ES 3.0 first, desktop GL 3.3 core second; off: the reverse
    // Rasteriser threads for Mesa's software rasteriser when LP_NUM_THREADS is not set: more
    // threads cut wall time but cost more CPU than they save. 0 leaves the environment alone.
    int softwareThreads = 2;
};

class EglContext {
public:
    // Makes the context and makes it current on this thread; a one-line failure when no display,
    // configuration or context of either flavour can be made.
    static Result<std::unique_ptr<EglContext>> Create(const EglContextOptions& options = {});
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool MakeCurrent() const;
    bool IsGles() const { return gles_; }
    bool IsSurfaceless() const { return surfaceless_; }
    // For instance "surfaceless+gles3 (llvmpipe (LLVM 15.0.6, 256 bits), OpenGL ES 3.2 Mesa 22.3.6)".
    const std::string& Description() const { return description_; }

private:
    EglContext() = default;
    void* display_ = nullptr; // EGLDisplay, kept opaque so users need no EGL headers
    void* context_ = nullptr;
    void* surface_ = nullptr;
    bool gles_ = true;
    bool surfaceless_ = true;
    std::string description_;
};

} // namespace stardrift
