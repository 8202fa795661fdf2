// SoftwareRenderer: what the current context's GL_RENDERER says about the rasteriser behind it.
// Software rasterisers are paid in pixels, so the renderer picks other paths there; and Mesa's
// draws a window into a buffer of its own that each swap copies out, so that buffer keeps its
// pixels from frame to frame where a GPU's swap may hand over another.
#pragma once

namespace stardrift {

// The current context renders in software (llvmpipe, softpipe, SwiftShader).
bool IsSoftwareRenderer();

// The current context is Mesa's software rasteriser (llvmpipe, softpipe), whose window swap
// copies the back buffer out and leaves it as drawn. A buffer it must make anew (a new size, a
// new drawable) is still new: callers check what it holds (Renderer does).
bool SoftwareSwapKeepsBackBuffer();

} // namespace stardrift
