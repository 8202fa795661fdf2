// SoftwareRenderer: see SoftwareRenderer.h.
#include "backends/gl/SoftwareRenderer.h"

#include <epoxy/gl.h>

#include <initializer_list>
#include <string_view>

namespace stardrift {
namespace {

// Looks for case-sensitive substrings in the current context's GL_RENDERER, asked anew on each
// call, so the answers follow the context. A null string counts as empty and matches none of the
// names.
bool RendererNames(std::initializer_list<std::string_view> names) {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view renderer = text != nullptr ? text : "";
    for (std::string_view name : names) {
        if (renderer.find(name) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsSoftwareRenderer() {
    return RendererNames({"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"});
}

// SwiftShader is left out here, so it gives false although IsSoftwareRenderer gives true.
bool SoftwareSwapKeepsBackBuffer() {
    return RendererNames({"llvmpipe", "softpipe"});
}

} // namespace stardrift
