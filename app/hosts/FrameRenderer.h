// FrameRenderer: what draws a host's frames offscreen and writes them as PNG files, and the
// factory a host makes one with. The interface only: the GL one is in GlFrameRenderer, tests give
// fakes. Knows nothing of scripts, shots' names or where they go (HeadlessShots does).
#pragma once

#include "engine/RenderView.h"
#include "platform/Result.h"

#include <functional>
#include <memory>
#include <string>

namespace stardrift {

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Draw(const RenderView& view) = 0;
    // Writes the frame last drawn to path; a failure carries the one-line reason.
    virtual Status WritePng(const std::string& path) = 0;
};

// Makes the offscreen renderer for width x height, or the one-line reason it cannot.
using FrameRendererFactory = std::function<Result<std::unique_ptr<FrameRenderer>>(int width, int height)>;

} // namespace stardrift
