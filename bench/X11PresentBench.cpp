// Not in the *_bench set (it needs an X display): the cost of presenting one frame on X11 at
// the display's size, GLX (the wallpaper's way, backends/x11/GlxContext) against EGL on the same
// X display, each a clear and a buffer swap. CPU time is this process's; "server_ms" is the X
// server's CPU per frame, the present's other half, when $X_SERVER_PID names it.
// bench/wallpaper_compare.sh runs it on its Xvfb at 1080x2340.
#include "backends/x11/GlxContext.h"
#include "backends/x11/X11Display.h"
#include "backends/x11/X11Surface.h"

#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace stardrift {
namespace {

// The X server's CPU seconds so far, or 0 without $X_SERVER_PID.
double ServerSeconds() {
    const char* pid = std::getenv("X_SERVER_PID");
    if (!pid) {
        return 0.0;
    }
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; fields >> field && i <= 15; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / 100.0;
}

void Frames(benchmark::State& state, void (*present)(void*), void* surface) {
    const double server0 = ServerSeconds();
    std::int64_t frames = 0;
    for (auto _ : state) {
        glClearColor(static_cast<float>(frames % 2), 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        present(surface);
        ++frames;
    }
    glFinish();
    state.counters["server_ms"] = (ServerSeconds() - server0) * 1000.0 / static_cast<double>(frames);
}

struct GlxTarget {
    GlxContext* glx;
    Window window;
};

void BM_GlxPresent(benchmark::State& state) {
    auto display = X11Display::Open();
    if (!display) {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    auto glx = GlxContext::Create(**display, std::nullopt);
    if (!glx) {
        state.SkipWithError(glx.Error().c_str());
        return;
    }
    const SurfacePlace place{"screen", {0, 0, (*display)->Width(), (*display)->Height()}};
    auto surface = X11Surface::CreateDesktop(**display, place, (*glx)->WindowVisual(), (*glx)->WindowDepth());
    if (!surface || !(*glx)->MakeCurrent((*surface)->Id())) {
        state.SkipWithError("no window to draw on");
        return;
    }
    GlxTarget target{glx->get(), (*surface)->Id()};
    Frames(
        state, [](void* t) { static_cast<GlxTarget*>(t)->glx->Swap(static_cast<GlxTarget*>(t)->window); },
        &target);
    surface->reset();
}
BENCHMARK(BM_GlxPresent)->Unit(benchmark::kMillisecond)->MinTime(3.0);

struct EglTarget {
    EGLDisplay display;
    EGLSurface surface;
};

void BM_EglPresent(benchmark::State& state) {
    auto display = X11Display::Open();
    if (!display) {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    Display* d = (*display)->Get();
    EGLDisplay egl = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(d));
    if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
        state.SkipWithError("no EGL on this X display");
        return;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_WINDOW_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    EGLint visual = 0;
    if (!eglChooseConfig(egl, attributes, &config, 1, &count) || count < 1 ||
        !eglGetConfigAttrib(egl, config, EGL_NATIVE_VISUAL_ID, &visual)) {
        state.SkipWithError("no EGL configuration for an X window");
        return;
    }
    XVisualInfo wanted{};
    wanted.visualid = static_cast<VisualID>(visual);
    int found = 0;
    XVisualInfo* info = XGetVisualInfo(d, VisualIDMask, &wanted, &found);
    const SurfacePlace place{"screen", {0, 0, (*display)->Width(), (*display)->Height()}};
    auto window = X11Surface::CreateDesktop(**display, place, info->visual, info->depth);
    XFree(info);
    const EGLint context[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
    EGLContext ctx = eglCreateContext(egl, config, EGL_NO_CONTEXT, context);
    EGLSurface surface =
        window ? eglCreateWindowSurface(egl, config, (*window)->Id(), nullptr) : EGL_NO_SURFACE;
    if (ctx == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE || !eglMakeCurrent(egl, surface, surface, ctx)) {
        state.SkipWithError("EGL cannot draw on an X window here");
        return;
    }
    eglSwapInterval(egl, 0);
    EglTarget target{egl, surface};
    Frames(
        state,
        [](void* t) {
            eglSwapBuffers(static_cast<EglTarget*>(t)->display, static_cast<EglTarget*>(t)->surface);
        },
        &target);
    eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(egl, surface);
    eglDestroyContext(egl, ctx);
    eglTerminate(egl);
}
BENCHMARK(BM_EglPresent)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
} // namespace stardrift

BENCHMARK_MAIN();
