// GlxContext: see GlxContext.h. The frame loop paces frames itself, so the swap interval is 0
// where GLX lets it be set: a swap never blocks the one thread.
#include "backends/x11/GlxContext.h"

#include "backends/gl/KeepDriverLoaded.h"
#include "backends/gl/SoftwareRenderer.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cstdio>

namespace stardrift {

// Builds in steps, each returning a Failure that names what is missing: GLX version,
// configuration, extension, context. The object exists before the configuration is chosen, so a
// later failure lets its destructor free whatever was gathered by then.
Result<std::unique_ptr<GlxContext>> GlxContext::Create(X11Display& display, std::optional<VisualID> visual) {
    Display* d = display.Get();
    int major = 0, minor = 0;
    // The minor version counts only under major 1: 1.2 is refused, while 1.3, 1.4 and a 2.0 pass.
    // glXChooseFBConfig below needs 1.3.
    if (!glXQueryVersion(d, &major, &minor) || major < 1 || (major == 1 && minor < 3)) {
        return Failure("the X server has no GLX 1.3; expected GLX for OpenGL on X11");
    }
    // Name and value pairs, ended by None. The colour sizes are minimums, so configurations with
    // deeper channels can come back too, and the loop below still has to check each visual.
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(d, display.Screen(), attributes, &count);
    std::unique_ptr<GlxContext> glx(new GlxContext(display));
    // The first fit wins, which keeps GLX's own order of preference. A null list skips the loop
    // and ends in the failure below.
    for (int i = 0; configs && i < count && !glx->config_; ++i) {
        XVisualInfo* info = glXGetVisualFromFBConfig(d, configs[i]);
        // A window of our own: an opaque 24-bit visual (a 32-bit one would be blended by a
        // compositor); a window made elsewhere: exactly its visual.
        const bool fits = info && (visual ? info->visualid == *visual : info->depth == 24);
        // The chosen visual info is kept for making windows and freed by the destructor; a
        // rejected one is freed at once.
        if (fits) {
            glx->config_ = configs[i];
            glx->info_ = info;
        } else if (info) {
            XFree(info);
        }
    }
    // This frees only the array; the chosen GLXFBConfig handle stays valid.
    if (configs) {
        XFree(configs);
    }
    if (!glx->config_) {
        return Failure(visual
                           ? "no GLX configuration draws on the window's visual 0x" +
                                 [&] {
                                     char hex[32];
                                     snprintf(hex, sizeof hex, "%lx", *visual);
                                     return std::string(hex);
                                 }() +
                                 "; expected a double-buffered RGBA visual of 8 bits a channel"
                           : std::string("no double-buffered 24-bit RGBA GLX configuration on this display"));
    }
    // Asked before the call because libepoxy aborts the process when an entry point it cannot
    // resolve is called.
    if (!epoxy_has_glx_extension(d, display.Screen(), "GLX_ARB_create_context_profile")) {
        return Failure("the X server's GLX cannot make a core profile context (no "
                       "GLX_ARB_create_context_profile); expected OpenGL 3.3 core");
    }
    const int contextAttributes[] = {
        GLX_CONTEXT_MAJOR_VERSION_ARB,    3,   GLX_CONTEXT_MINOR_VERSION_ARB, 3, GLX_CONTEXT_PROFILE_MASK_ARB,
        GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    glx->context_ = glXCreateContextAttribsARB(d, glx->config_, nullptr, True, contextAttributes);
    XSync(d, False); // a refused context is an X error, absorbed: the null says it
    if (!glx->context_) {
        return Failure("GLX could not make an OpenGL 3.3 core context on this display");
    }
    KeepDriverLoaded();
    return glx;
}

// The context is released before it is destroyed, since GLX puts off destroying one that is still
// current. Both members may be null after a failed Create.
GlxContext::~GlxContext() {
    Display* d = display_.Get();
    if (context_) {
        glXMakeCurrent(d, None, nullptr);
        glXDestroyContext(d, context_);
    }
    if (info_) {
        XFree(info_);
    }
}

bool GlxContext::MakeCurrent(Window window) {
    if (window == current_) {
        return true;
    }
    // On refusal current_ keeps its old value, so the next call for this window tries again.
    if (!glXMakeCurrent(display_.Get(), window, context_)) {
        return false;
    }
    current_ = window;
    // The interval belongs to the drawable, so each new window needs it once. It is set after the
    // context is current because the MESA call takes no window and acts on the current one.
    if (std::find(unpaced_.begin(), unpaced_.end(), window) == unpaced_.end()) {
        Display* d = display_.Get();
        if (epoxy_has_glx_extension(d, display_.Screen(), "GLX_EXT_swap_control")) {
            glXSwapIntervalEXT(d, window, 0);
        } else if (epoxy_has_glx_extension(d, display_.Screen(), "GLX_MESA_swap_control")) {
            glXSwapIntervalMESA(0);
        }
        // Recorded even when neither extension exists, so the lookup is not repeated at every
        // switch.
        unpaced_.push_back(window);
    }
    return true;
}

void GlxContext::Swap(Window window) {
    glXSwapBuffers(display_.Get(), window);
}

// X can hand a destroyed window's id out again. Without this, a new window with that id would be
// taken as already current and already unpaced.
void GlxContext::Forget(Window window) {
    if (current_ == window) {
        current_ = None;
    }
    std::erase(unpaced_, window);
}

bool GlxContext::BackBufferKept(Window window) const {
    if (!bufferAge_) {
        bufferAge_ = epoxy_has_glx_extension(display_.Get(), display_.Screen(), "GLX_EXT_buffer_age");
    }
    if (*bufferAge_) {
        // Age 1 means the last frame; 2 means the one before it, and 0 means undefined contents.
        // Starting at 0 makes a query that writes nothing count as not kept.
        unsigned int age = 0;
        glXQueryDrawable(display_.Get(), window, GLX_BACK_BUFFER_AGE_EXT, &age);
        return age == 1;
    }
    if (!softwareSwap_) {
        softwareSwap_ = SoftwareSwapKeepsBackBuffer();
    }
    return *softwareSwap_;
}

std::string GlxContext::Description() const {
    const auto text = [](GLenum name) {
        // glGetString gives null when no context is current, and building a string from null is
        // undefined.
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "GLX (" + text(GL_RENDERER) + ", " + text(GL_VERSION) + ")";
}

} // namespace stardrift
