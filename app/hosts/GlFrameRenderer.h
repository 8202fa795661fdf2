// The headless host's frame renderer over EGL: an offscreen context, a target of the output size,
// the GL renderer with the overlay drawn on top, and PNG frames read back from it.
#pragma once

#include "app/hosts/FrameRenderer.h"
#include "platform/Log.h"

namespace stardrift {

// A factory for RunHeadless that renders with OpenGL through EGL (no window system needed).
FrameRendererFactory GlFrameRenderers(Log& log);

} // namespace stardrift
