// Not in the *_bench set (it needs an X display): the cost of presenting one frame on X11 at
// the display's size, GLX (the wallpaper's way, backends/x11/GlxContext) against EGL on the same
// X display, each a clear and a buffer swap. CPU time is this process's; "server_ms" is the X
// server's CPU per frame, the present's other half, when $X_SERVER_PID names it.
// bench/wallpaper_compare.sh runs it on its Xvfb at 1080x2340.
#include "backends/gl/EglContextChoice.h"
#include "backends/x11/GlxContext.h"
#include "backends/x11/X11Display.h"
#include "backends/x11/X11Surface.h"

#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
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
    // The stat file is a single line of space-separated fields, in which field 2 is the command
    // name in parentheses.
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may itself hold spaces or parentheses, so counting starts after the last
    // one. In "812 (Xorg) S 1 ..." the +2 skips ") " and the first token read is "S", field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    // Starting i at 3 keeps it equal to proc's own field numbers: 14 is user time and 15 is system
    // time, both in clock ticks.
    for (int i = 3; fields >> field && i <= 15; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    // Takes 100 ticks to the second, so 250 ticks give 2.5 s.
    return ticks / 100.0;
}

// The loop both benchmarks share, so that they differ only in the present call. A GL context must
// already be current on this thread, and surface must stay valid until this returns.
void Frames(benchmark::State& state, void (*present)(void*), void* surface) {
    const double server0 = ServerSeconds();
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Red alternates between 0 and 1, so consecutive frames never have the same content.
        glClearColor(static_cast<float>(frames % 2), 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        present(surface);
        ++frames;
    }
    // Waits for the GL work still queued before the server's clock is read again; it sits outside
    // the timed loop.
    glFinish();
    // An average per frame: 0.3 s of server time over 600 frames shows as 0.5. Without the process
    // id both readings are 0, and so is the counter.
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
    // The context comes first because the window has to be made with its visual and depth for GLX
    // to draw on it.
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
// Server time advances in steps of 10 ms; over 600 frames one step shifts server_ms by only about
// 0.017, so a long run keeps the rounding small.
BENCHMARK(BM_GlxPresent)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A desktop window over the whole screen with the visual named, or null.
std::unique_ptr<X11Surface> WindowOfVisual(X11Display& display, VisualID visual) {
    XVisualInfo wanted{};
    wanted.visualid = visual;
    int found = 0;
    XVisualInfo* info = XGetVisualInfo(display.Get(), VisualIDMask, &wanted, &found);
    if (info == nullptr) {
        return nullptr;
    }
    const SurfacePlace place{"screen", {0, 0, display.Width(), display.Height()}};
    auto window = X11Surface::CreateDesktop(display, place, info->visual, info->depth);
    XFree(info);
    return window ? std::move(*window) : nullptr;
}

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
    if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr)) {
        state.SkipWithError("no EGL on this X display");
        return;
    }
    // Desktop GL 3.3 core alone, the API GLX draws with too; its window has the configuration's visual.
    std::unique_ptr<X11Surface> window;
    EGLSurface surface = EGL_NO_SURFACE;
    const auto onWindow = [&](const EglContextChoice& choice) {
        EGLint visual = 0;
        if (choice.gles || !eglGetConfigAttrib(egl, choice.config, EGL_NATIVE_VISUAL_ID, &visual)) {
            return false;
        }
        window = WindowOfVisual(**display, static_cast<VisualID>(visual));
        surface = window ? eglCreateWindowSurface(egl, choice.config, window->Id(), nullptr) : EGL_NO_SURFACE;
        if (surface != EGL_NO_SURFACE && eglMakeCurrent(egl, surface, surface, choice.context)) {
            return true;
        }
        if (surface != EGL_NO_SURFACE) {
            eglDestroySurface(egl, surface);
            surface = EGL_NO_SURFACE;
        }
        window.reset();
        return false;
    };
    const std::optional<EglContextChoice> choice = ChooseEglContext(egl, EglContextRequest{}, onWindow);
    if (!choice) {
        state.SkipWithError("EGL cannot draw on an X window here");
        return;
    }
    EGLContext ctx = choice->context;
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
