// OverlayRenderer: draws the UI model named by a RenderView (its ui tree and labels) over the
// framebuffer bound for drawing, at full size, with Dear ImGui's OpenGL 3 backend. It owns the
// ImGui context (used for the backend only), the font atlas and its texture; the walk
// (UiShapes) and the look (UiPainter) are separate and GL-free.
// Invariant: every call, the destructor included, happens with the creating context current.
// After the first frames of a given size it allocates nothing on the heap.
#pragma once

#include "platform/Log.h"
#include "platform/RenderView.h"
#include "platform/Result.h"
#include "platform/gl/GlHandle.h"
#include "platform/gl/UiPainter.h"
#include "platform/gl/UiShapes.h"

#include <memory>
#include <string>

struct ImGuiContext;

namespace stardrift {

class OverlayRenderer {
public:
    // Needs the font file (UiFonts::kDefaultPath unless given) and a GL 3.3 core or GLES 3.0
    // context; the failure is one line naming what is missing.
    static Result<std::unique_ptr<OverlayRenderer>> Create(Log& log,
                                                           std::string fontPath = UiFonts::kDefaultPath);
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    // Draws view.ui (nothing without one) on top of what is in the bound framebuffer, blending
    // only the overlay's own pixels. open: the drop-down whose list is open. Leaves the GL state
    // as it found it. False, with one log line the first time, when the fonts cannot be baked.
    bool Draw(const RenderView& view, const UiOpenList& open = {});

    // The shapes of the last Draw, for tests and statistics.
    const UiShapes& LastShapes() const { return shapes_; }

private:
    OverlayRenderer(Log& log, std::string fontPath, bool gles);
    Status Init();

    Log& log_;
    bool gles_;
    UiFonts fonts_;
    UiPainter painter_;
    UiShapes shapes_;
    ImGuiContext* context_ = nullptr;
    GlTexture solid_; // 1 x 1 white, sampled nearest: solid shapes cost no filtering
    bool backend_ = false;
    bool reportedFonts_ = false;
};

} // namespace stardrift
