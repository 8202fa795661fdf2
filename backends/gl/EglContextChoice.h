// EglContextChoice: the one loop that picks an EGL configuration and makes a context in one of the
// renderer's two flavours, desktop GL 3.3 core and OpenGL ES 3.0, in the order the caller prefers.
// The headless context and the Wayland one both make theirs through it. It opens no display and
// makes no surface; a caller's accept step does what else a flavour needs (a pbuffer, current).
// Invariant: a context it returns is the caller's to destroy; one it gave up on is destroyed here.
#pragma once

#include <epoxy/egl.h>

#include <functional>
#include <optional>

namespace stardrift {

struct EglContextRequest {
    EGLint surfaceType = EGL_WINDOW_BIT; // EGL_WINDOW_BIT, EGL_PBUFFER_BIT, or 0 for none
    bool glesFirst = false;              // OpenGL ES 3.0 first, desktop GL 3.3 core second; off: the reverse
    // Only a configuration with exactly 8 bits a colour channel: EGL sorts deeper colour first, so
    // its own pick is a 10-bit one where a compositor offers those, which Mesa's software
    // rasteriser draws many times slower (about 10 ms a frame more at 1080x2340). Off: EGL's pick.
    bool exactlyEightBit = false;
};

struct EglContextChoice {
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    bool gles = false;
};

// Tries each flavour in order: an 8-bit RGB configuration of request's surface type, the API
// bound, a context; then accept, when given, which may refuse the flavour (returning false after
// releasing what it made itself), whereupon the context is destroyed and the next flavour tried.
// nullopt when neither flavour made it; eglGetError() then holds EGL's last refusal.
std::optional<EglContextChoice>
ChooseEglContext(EGLDisplay display, const EglContextRequest& request,
                 const std::function<bool(const EglContextChoice&)>& accept = {});

} // namespace stardrift
