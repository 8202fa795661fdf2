// WaylandEgl: see WaylandEgl.h.
#include "backends/wayland/WaylandEgl.h"

#include "backends/gl/EglContextChoice.h"
#include "backends/gl/KeepDriverLoaded.h"
#include "backends/gl/SoftwareRenderer.h"

#include <epoxy/gl.h>
#include <wayland-egl.h>

#include <cstdio>
#include <cstring>

namespace stardrift {

namespace {

std::string EglError() {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(eglGetError()));
    return hex;
}

} // namespace

Result<std::unique_ptr<WaylandEgl>> WaylandEgl::Create(wl_display* display) {
    std::unique_ptr<WaylandEgl> self(new WaylandEgl());
    // EGL 1.5's own entry point is missing from older loaders: the extension's, as for headless.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return Failure("EGL has no eglGetPlatformDisplayEXT, so it cannot use a Wayland display");
    }
    self->display_ = getPlatformDisplay(EGL_PLATFORM_WAYLAND_EXT, display, nullptr);
    if (self->display_ == EGL_NO_DISPLAY || !eglInitialize(self->display_, nullptr, nullptr)) {
        self->display_ = EGL_NO_DISPLAY;
        return Failure("EGL cannot use the Wayland display (EGL error " + EglError() + ")");
    }
    const char* extensions = eglQueryString(self->display_, EGL_EXTENSIONS);
    self->currentless_ =
        extensions != nullptr && std::strstr(extensions, "EGL_KHR_surfaceless_context") != nullptr;
    self->bufferAge_ = extensions != nullptr && std::strstr(extensions, "EGL_EXT_buffer_age") != nullptr;
    EglContextRequest request;
    request.surfaceType = EGL_WINDOW_BIT;
    request.glesFirst = false;
    request.exactlyEightBit = true;
    if (const auto choice = ChooseEglContext(self->display_, request)) {
        self->config_ = choice->config;
        self->context_ = choice->context;
        KeepDriverLoaded();
        return self;
    }
    return Failure("EGL on Wayland has no OpenGL ES 3.0 or OpenGL 3.3 context with an 8-bit RGB window "
                   "configuration (EGL error " +
                   EglError() + ")");
}

WaylandEgl::~WaylandEgl() {
    if (display_ == EGL_NO_DISPLAY) {
        return;
    }
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) {
        eglDestroyContext(display_, context_);
    }
    eglTerminate(display_);
    eglReleaseThread();
}

EGLSurface WaylandEgl::CreateSurface(wl_egl_window* window) {
    return eglCreateWindowSurface(display_, config_, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
}

void WaylandEgl::DestroySurface(EGLSurface surface) {
    if (surface == current_) {
        Release();
    }
    eglDestroySurface(display_, surface);
}

bool WaylandEgl::MakeCurrent(EGLSurface surface) {
    if (surface == current_) {
        return true;
    }
    if (!eglMakeCurrent(display_, surface, surface, context_)) {
        return false;
    }
    current_ = surface;
    // Per surface: the swap then returns at once, and the frame callback paces us instead.
    eglSwapInterval(display_, 0);
    return true;
}

void WaylandEgl::Release() {
    if (currentless_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    } else {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    current_ = EGL_NO_SURFACE;
}

void WaylandEgl::Swap(EGLSurface surface) {
    eglSwapBuffers(display_, surface);
}

bool WaylandEgl::BufferKept(EGLSurface surface) const {
    if (bufferAge_) {
        EGLint age = 0;
        return eglQuerySurface(display_, surface, EGL_BUFFER_AGE_EXT, &age) && age == 1;
    }
    if (!softwareSwap_) {
        softwareSwap_ = SoftwareSwapKeepsBackBuffer();
    }
    return *softwareSwap_;
}

std::string WaylandEgl::Description() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string("EGL on Wayland (") + (renderer != nullptr ? renderer : "?") + ", " +
           (version != nullptr ? version : "?") + ")";
}

} // namespace stardrift
