// OverlayRenderer: draws the UI model named by a RenderView (its ui tree and labels) over the
// framebuffer bound for drawing, at full size, with Dear ImGui's OpenGL 3 backend. It owns the
// ImGui context (used for the backend only), the font atlas and its texture; the walk
// (UiShapes) and the look (UiPainter) are separate and GL-free.
// The tree seldom changes while the stars move under it, so its picture is kept: a frame whose
// tree draws exactly as the one before lays the kept picture over the tree's bounds in one pass
// (making it first when needed), and only a changing tree (a knob moving) is drawn afresh. The
// labels (the frame time) and the host's chrome (toast, back button) are drawn afresh every frame.
// A scene renderer can take the kept picture as a SceneCover and lay it into its own frame, which
// costs far less than laying it over (Prepare, Cover, Finish).
// Invariant: every call, the destructor included, happens with the creating context current.
// After the first frames of a given size its own code allocates nothing on the heap.
#pragma once

#include "backends/gl/GlHandle.h"
#include "backends/gl/SceneCover.h"
#include "backends/gl/UiPainter.h"
#include "backends/gl/UiShapes.h"
#include "engine/RenderView.h"
#include "platform/Log.h"
#include "platform/Result.h"

#include <cstdint>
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
    // The same as Prepare and then Finish(false).
    bool Draw(const RenderView& view, bool withTree = true);

    // Draw in two halves around the scene's own drawing, so the scene renderer can lay the kept
    // picture in itself. Pairing: once each per frame, Prepare before the scene is drawn and
    // Finish after it, with view alive in between. Prepare walks and paints the overlay and
    // makes the kept picture when it is due; it draws nothing into the bound framebuffer, leaves
    // the GL state as it found it and returns what Draw returns.
    bool Prepare(const RenderView& view, bool withTree = true);
    // The kept picture while this frame shows the tree from it (between Prepare and the next
    // Prepare); null when the tree is drawn afresh or not at all.
    const SceneCover* Cover() const { return plan_ == TreePath::Kept ? &cover_ : nullptr; }
    // Draws what Prepare made on top of the bound framebuffer: the tree (unless coverDrawn, when
    // the scene renderer has laid Cover() in), then the labels and the chrome. Leaves the GL
    // state as it found it. True when it drew anything at all into the framebuffer.
    bool Finish(bool coverDrawn);

    // How the last frame showed the tree: drawn afresh, laid over from the kept picture, laid in
    // by the scene renderer from the kept picture, or nothing to show.
    enum class TreePath { Drawn, Kept, Covered, Empty };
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
    bool Submit(ImDrawList& list, int width, int height); // false: the list was empty
    static Command Commanded(const ImDrawCmd& command);
    bool SameAsLast(const ImDrawList& list);
    bool MakeKept(int width, int height);
    void LayKept(int width, int height);
    // What Finish draws.
    enum class Pending { Nothing, Chrome, Frame };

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
    std::uint64_t keptRevision_ = 0; // counts the kept pictures made, whatever their texture
    SceneCover cover_;
    Pending pending_ = Pending::Nothing;
    TreePath plan_ = TreePath::Empty; // how Finish shows the tree: Drawn, Kept or Empty
    int width_ = 0, height_ = 0;      // the frame Prepare made
    std::vector<ImDrawVert> lastVertices_;
    std::vector<ImDrawIdx> lastIndices_;
    std::vector<Command> lastCommands_;
    TreePath lastPath_ = TreePath::Empty;
};

} // namespace stardrift
