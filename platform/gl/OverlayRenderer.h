// OverlayRenderer: draws the UI model named by a RenderView (its ui tree and labels) over the
// framebuffer bound for drawing, at full size, with Dear ImGui's OpenGL 3 backend. It owns the
// ImGui context (used for the backend only), the font atlas and its texture; the walk
// (UiShapes) and the look (UiPainter) are separate and GL-free.
// The tree seldom changes while the stars move under it, so its picture is kept: a frame whose
// tree draws exactly as the one before lays the kept picture over the tree's bounds in one pass
// (making it first when needed), and only a changing tree (a knob moving) is drawn afresh. The
// labels (the frame time) and the host's chrome (toast, back button) are drawn afresh every frame.
// Invariant: every call, the destructor included, happens with the creating context current.
// After the first frames of a given size its own code allocates nothing on the heap.
#pragma once

#include "platform/Log.h"
#include "platform/RenderView.h"
#include "platform/Result.h"
#include "platform/gl/GlHandle.h"
#include "platform/gl/UiPainter.h"
#include "platform/gl/UiShapes.h"

#include <memory>
#include <string>
#include <vector>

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
    // only the overlay's own pixels, with view.pointer's open list and pressed widget, and
    // view.chrome over all of it. withTree false: view.chrome alone (nothing at all when it shows
    // nothing). Leaves the GL state as it found it. False, with one log line the first time, when
    // the fonts cannot be baked.
    bool Draw(const RenderView& view, bool withTree = true);

    // How the last Draw showed the tree: drawn afresh, laid over from the kept picture, or
    // nothing to show.
    enum class TreePath { Drawn, Kept, Empty };
    TreePath LastTreePath() const { return lastPath_; }

private:
    struct Kept {
        GlTexture texture;
        GlFramebuffer framebuffer;
        int width = 0;
        int height = 0;
        bool valid = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the tree's bounds, target pixels, y up
    };
    // What a draw list draws, to tell whether this frame's tree draws as the last one did.
    struct Command {
        float clip[4];
        ImTextureID texture;
        unsigned int indexOffset, count;
        friend bool operator==(const Command&, const Command&) = default;
    };

    OverlayRenderer(Log& log, std::string fontPath, bool gles);
    Status Init();
    void Submit(ImDrawList& list, int width, int height);
    static Command Commanded(const ImDrawCmd& command);
    bool SameAsLast(const ImDrawList& list);
    bool MakeKept(int width, int height);
    void LayKept(int width, int height);

    Log& log_;
    bool gles_;
    UiFonts fonts_;
    UiPainter tree_;
    UiPainter labels_;
    UiShapes shapes_;
    ImGuiContext* context_ = nullptr;
    bool backend_ = false;
    bool reportedFonts_ = false;
    GlTexture solid_; // 1 x 1 white, sampled nearest: solid shapes cost no filtering
    GlProgram overlay_;
    GlVertexArray emptyVertexArray_;
    GLint rectUniform_ = -1, invSizeUniform_ = -1;
    Kept kept_;
    std::vector<ImDrawVert> lastVertices_;
    std::vector<ImDrawIdx> lastIndices_;
    std::vector<Command> lastCommands_;
    TreePath lastPath_ = TreePath::Empty;
};

} // namespace stardrift
