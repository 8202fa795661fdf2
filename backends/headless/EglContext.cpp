// EglContext: choosing a display and a context flavour, in the order the header gives.
// Displays are process-wide in EGL: terminating one under a second context would kill that
// context too, so each display is counted and terminated with its last user.
#include "backends/headless/EglContext.h"

#include "backends/gl/EglContextChoice.h"

// Through libepoxy, like GL: its EGL and GL headers agree with each other, Khronos' and its do not.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace stardrift {
namespace {

std::mutex displayMutex;
std::map<EGLDisplay, int>& DisplayUsers() {
    static std::map<EGLDisplay, int> users;
    return users;
}

bool HasExtension(const char* list, std::string_view name) {
    if (list == nullptr) {
        return false;
    }
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == name) {
            return true;
        }
        if (space == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(space + 1);
    }
    return false;
}

// Initialises dpy, counting users. False when it does not initialise.
bool Acquire(EGLDisplay dpy) {
    std::lock_guard lock(displayMutex);
    if (!eglInitialize(dpy, nullptr, nullptr)) {
        return false;
    }
    ++DisplayUsers()[dpy];
    return true;
}

void Release(EGLDisplay dpy) {
    std::lock_guard lock(displayMutex);
    auto it = DisplayUsers().find(dpy);
    if (it != DisplayUsers().end() && --it->second == 0) {
        DisplayUsers().erase(it);
        eglTerminate(dpy);
    }
}

// Keeps the GL driver EGL loaded mapped for the rest of the process: loading it again for a
// later context costs tens of milliseconds, and a leak checker can then name the driver's own
// leaks instead of reporting an unloaded module.
void PinDriverLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string last;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string path = line.substr(slash);
        if (path == last ||
            (path.find("/dri/") == std::string::npos && path.find("libgallium") == std::string::npos)) {
            continue;
        }
        last = path;
        // NOLOAD: only libraries already loaded; the handle is dropped on purpose, NODELETE holds.
        (void)::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

std::string EglErrorText() {
    const EGLint code = eglGetError();
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(code));
    return hex;
}

} // namespace

Result<std::unique_ptr<EglContext>> EglContext::Create(const EglContextOptions& options) {
    if (options.softwareThreads > 0 && std::getenv("LP_NUM_THREADS") == nullptr) {
        // Read by Mesa's software rasteriser when the display is made; ignored by GPU drivers.
        ::setenv("LP_NUM_THREADS", std::to_string(options.softwareThreads).c_str(), 0);
    }
    std::unique_ptr<EglContext> self(new EglContext());
    EGLDisplay dpy = EGL_NO_DISPLAY;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (options.trySurfaceless && HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (dpy != EGL_NO_DISPLAY && !Acquire(dpy)) {
            dpy = EGL_NO_DISPLAY;
        }
    }
    self->surfaceless_ = dpy != EGL_NO_DISPLAY;
    if (dpy == EGL_NO_DISPLAY) {
        dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (dpy == EGL_NO_DISPLAY || !Acquire(dpy)) {
            return Failure("no EGL display: the surfaceless platform is missing and the default display "
                           "did not initialise (EGL error " +
                           EglErrorText() + ")");
        }
    }
    self->display_ = dpy;
    const bool noSurface = self->surfaceless_ &&
                           HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");

    EglContextRequest request;
    request.surfaceType = noSurface ? 0 : EGL_PBUFFER_BIT;
    request.glesFirst = options.preferGles;
    EGLSurface surface = EGL_NO_SURFACE;
    // Without a surfaceless context a flavour needs a pbuffer too, and either way it must go current.
    const auto madeCurrent = [&](const EglContextChoice& choice) {
        surface = EGL_NO_SURFACE;
        if (!noSurface) {
            const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            surface = eglCreatePbufferSurface(dpy, choice.config, pbufferAttributes);
            if (surface == EGL_NO_SURFACE) {
                return false;
            }
        }
        if (!eglMakeCurrent(dpy, surface, surface, choice.context)) {
            if (surface != EGL_NO_SURFACE) {
                eglDestroySurface(dpy, surface);
                surface = EGL_NO_SURFACE;
            }
            return false;
        }
        return true;
    };
    if (const auto choice = ChooseEglContext(dpy, request, madeCurrent)) {
        PinDriverLibraries();
        self->context_ = choice->context;
        self->surface_ = surface;
        self->gles_ = choice->gles;
        self->description_ =
            std::string(noSurface ? "surfaceless" : "pbuffer") + (choice->gles ? "+gles3" : "+gl33");
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        self->description_ += " (";
        self->description_ += renderer != nullptr ? renderer : "?";
        self->description_ += ", ";
        self->description_ += version != nullptr ? version : "?";
        self->description_ += ")";
        return self;
    }
    // self's destructor releases the display.
    return Failure(
        "no OpenGL ES 3.0 or OpenGL 3.3 core context could be made on the EGL display (EGL error " +
        EglErrorText() + ")");
}

EglContext::~EglContext() {
    if (display_ == nullptr) {
        return;
    }
    auto* dpy = static_cast<EGLDisplay>(display_);
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_) && context_ != nullptr) {
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface_ != nullptr) {
        eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
    }
    if (context_ != nullptr) {
        eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    }
    Release(dpy);
    eglReleaseThread();
}

bool EglContext::MakeCurrent() const {
    auto* dpy = static_cast<EGLDisplay>(display_);
    auto* surface = static_cast<EGLSurface>(surface_);
    return eglMakeCurrent(dpy, surface, surface, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

} // namespace stardrift
