// OffscreenTarget: a framebuffer of a given size in GPU memory that a headless frame is drawn
// into, and reading it back as an Image. Owns its framebuffer and colour buffer; knows nothing
// of what is drawn. Made, used and destroyed with its context current.
#pragma once

#include "backends/gl/GlHandle.h"
#include "backends/headless/Image.h"
#include "platform/Result.h"

#include <memory>
#include <string>

namespace stardrift {

class OffscreenTarget {
public:
    // The target, or a one-line failure when the size is not 1 to the GL's limit on each side or
    // the framebuffer cannot be completed.
    static Result<std::unique_ptr<OffscreenTarget>> Create(int width, int height);

    // Binds the target for drawing and reading.
    void Bind() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Reads the whole target into image, row 0 the top. Reuses image's storage when its size
    // already fits, so reading every frame does not allocate. Leaves the read binding as found.
    void ReadPixels(Image& image) const;

    // Waits until everything drawn so far is in the target: the headless stand-in for
    // presenting a frame, so each frame's rasterising is done (and counted) within its frame.
    void Finish() const;

private:
    OffscreenTarget() = default;
    GlRenderbuffer color_;
    GlFramebuffer framebuffer_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace stardrift
