// Dear ImGui's OpenGL 3 backend, compiled here from the source Debian ships with libimgui-dev so
// that it calls GL through libepoxy like the rest of this target (the copy inside libimgui.a
// loads GL by itself, which clashes with epoxy's dispatch on an EGL context).
// Desktop-only state is hidden from it: it would otherwise call glPolygonMode and touch
// GL_PRIMITIVE_RESTART, which OpenGL ES does not have (epoxy aborts on a missing function).
#include <epoxy/gl.h>

#undef GL_POLYGON_MODE
#undef GL_VERSION_3_1

#include STARDRIFT_IMGUI_OPENGL3_SOURCE
