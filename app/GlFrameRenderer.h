// The headless host's frame renderer over EGL and the GL renderer: an offscreen context, a
// target of the output size, and PNG frames read back from it.
#pragma once

#include "app/FrameRenderer.h"
#include "platform/Log.h"

namespace stardrift {

// A factory for RunHeadless that renders with OpenGL through EGL (no window system needed).
FrameRendererFactory GlFrameRenderers(Log& log);

} // namespace stardrift
