// SdlWindow: see SdlWindow.h.
#include "backends/sdl/SdlWindow.h"

#include "backends/gl/BackBufferRead.h"
#include "backends/os/OsServices.h"
#include "backends/sdl/SdlEvents.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace stardrift {

namespace {

constexpr double kPortraitRatio = 19.5 / 9.0; // height over width, when none is given
constexpr double kScreenShare = 0.9;

ScreenSize FittedSize(double ratio) {
    SDL_Rect usable{0, 0, 1080, 2340};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_GetDisplayBounds(0, &usable);
    }
    double h = kScreenShare * usable.h;
    double w = h / ratio;
    if (w > kScreenShare * usable.w) {
        w = kScreenShare * usable.w;
        h = w * ratio;
    }
    return {std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h))};
}

// The size asked for, else fitted to the display; SDL's video subsystem must be up.
ScreenSize SizeOnDisplay(const SdlWindowOptions& options) {
    return options.size.value_or(FittedSize(options.fitRatio > 0.0 ? options.fitRatio : kPortraitRatio));
}

struct ContextKind {
    int profile;
    int major;
    int minor;
    const char* name;
};

constexpr ContextKind kCore{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"};
constexpr ContextKind kGles{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"};

void RequestContext(const ContextKind& kind) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "?";
}

// SDL falls back to drivers nobody can see when no display answers; a window there would run
// unseen. Only when SDL_VIDEODRIVER asks for one is it taken. Null: the driver shows windows.
const char* Unseen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!driver || (asked && *asked)) {
        return nullptr;
    }
    for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, hidden) == 0) {
            return "cannot open a window: no X11 or Wayland display could be reached (SDL would draw "
                   "offscreen, where nobody sees it)";
        }
    }
    return nullptr;
}

} // namespace

SdlWindow::SdlWindow() : translator_(std::make_unique<SdlEventTranslator>()) {}

Result<ScreenSize> SdlWindow::OpeningSize(const SdlWindowOptions& options) {
    if (options.size) {
        return *options.size;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Failure(std::string("cannot open a window: ") + SDL_GetError());
    }
    if (const char* why = Unseen()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Failure(why);
    }
    return SizeOnDisplay(options);
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const SdlWindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Failure(std::string("cannot open a window: ") + SDL_GetError());
    }
    if (const char* why = Unseen()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Failure(why);
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const ScreenSize size = SizeOnDisplay(options);
    std::string why;
    for (const ContextKind& kind : {kCore, kGles}) {
        RequestContext(kind);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.width, size.height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w->window_) {
            return Failure(std::string("cannot open a window: ") + SDL_GetError());
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->description_ =
                std::string(kind.name) + " (" + GlString(GL_RENDERER) + ", " + GlString(GL_VERSION) + ")";
            break;
        }
        why += (why.empty() ? "" : "; ") + std::string(kind.name) + ": " + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        return Failure("cannot make an OpenGL context for the window (" + why + ")");
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return w;
}

SdlWindow::~SdlWindow() {
    OnDisplayLost({}); // what it would run goes with the window's host
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    // The video subsystem stays up: quitting it closes the display connection, and the GL
    // driver unloads with it, taking the names its own leaks are known by (tests/lsan.supp).
}

ScreenSize SdlWindow::DrawableSize() const {
    ScreenSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

std::optional<WindowEvent> SdlWindow::Translated(const SDL_Event& event) {
    ScreenSize window;
    SDL_GetWindowSize(window_, &window.width, &window.height);
    return translator_->Translate(event, window, DrawableSize());
}

std::optional<WindowEvent> SdlWindow::Poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (auto e = Translated(event)) {
            return e;
        }
    }
    return std::nullopt;
}

std::optional<WindowEvent> SdlWindow::WaitUntil(double deadline) {
    const double left = deadline - SystemMonotonicClock().NowSeconds();
    if (left <= 0.0) {
        return Poll();
    }
    // Rounded up, so the wait never ends just before the deadline and turns once more for nothing.
    const int ms = static_cast<int>(std::min(std::ceil(left * 1000.0), 1e9));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms) == 0) {
        return std::nullopt;
    }
    return Translated(event);
}

std::optional<WindowEvent> SdlWindow::Wait() {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
        return std::nullopt;
    }
    return Translated(event);
}

void SdlWindow::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const ScreenSize s = DrawableSize();
    glViewport(0, 0, s.width, s.height);
}

void SdlWindow::ReadPixels(Image& image) const {
    const ScreenSize s = DrawableSize();
    ReadBackBuffer(s.width, s.height, image);
    // A window without alpha bits may read back any alpha: the picture is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

} // namespace stardrift
