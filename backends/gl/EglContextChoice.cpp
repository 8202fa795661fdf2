// EglContextChoice: see EglContextChoice.h.
#include "backends/gl/EglContextChoice.h"

namespace stardrift {

namespace {

// The first configuration with exactly 8 bits a colour channel, or nullptr.
EGLConfig EightBitConfig(EGLDisplay display, const EGLint* attributes) {
    // Only the first 64 matches are looked at. The sizes asked for are minimums and EGL lists
    // deeper colour first, so a 10-bit configuration can come before the 8-bit one wanted here.
    EGLConfig configs[64];
    EGLint found = 0;
    if (!eglChooseConfig(display, attributes, configs, 64, &found)) {
        return nullptr;
    }
    for (EGLint i = 0; i < found; ++i) {
        EGLint red = 0, green = 0, blue = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
        if (red == 8 && green == 8 && blue == 8) {
            return configs[i];
        }
    }
    return nullptr;
}

// EGL's own first pick, or nullptr.
EGLConfig FirstConfig(EGLDisplay display, const EGLint* attributes) {
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, attributes, &config, 1, &found) || found < 1) {
        return nullptr;
    }
    return config;
}

// Both pickers get the same attributes; the 8s mean at least 8 bits, and alpha 0 accepts
// configurations with or without alpha.
EGLConfig FlavourConfig(EGLDisplay display, const EglContextRequest& request, bool gles) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 request.surfaceType,
                                 EGL_RENDERABLE_TYPE,
                                 gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 0,
                                 EGL_NONE};
    return request.exactlyEightBit ? EightBitConfig(display, attributes) : FirstConfig(display, attributes);
}

// Asks for ES 3.0 or a 3.3 core profile. eglCreateContext creates for the API currently bound, so
// the matching eglBindAPI call has to come first.
EGLContext FlavourContext(EGLDisplay display, EGLConfig config, bool gles) {
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    const EGLint glAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, gles ? esAttributes : glAttributes);
}

} // namespace

// Tries the preferred flavour, then the other, and returns the first whose configuration, API
// binding, context and accept check all succeed; nullopt when both fail. An empty accept takes any
// context. The caller owns the returned context, and that flavour's API stays bound on this
// thread.
std::optional<EglContextChoice> ChooseEglContext(EGLDisplay display, const EglContextRequest& request,
                                                 const std::function<bool(const EglContextChoice&)>& accept) {
    // With glesFirst true this runs through true, false; with it false, through false, true.
    for (const bool gles : {request.glesFirst, !request.glesFirst}) {
        EglContextChoice choice;
        choice.gles = gles;
        choice.config = FlavourConfig(display, request, gles);
        if (choice.config == nullptr || !eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
            continue;
        }
        choice.context = FlavourContext(display, choice.config, gles);
        if (choice.context == EGL_NO_CONTEXT) {
            continue;
        }
        // accept sees a live context, but a refused one is destroyed here, so accept must not keep
        // it. If accept left it current, EGL puts off the actual destruction until it no longer
        // is.
        if (accept && !accept(choice)) {
            eglDestroyContext(display, choice.context);
            continue;
        }
        return choice;
    }
    return std::nullopt;
}

} // namespace stardrift
