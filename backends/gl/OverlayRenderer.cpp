// OverlayRenderer: see OverlayRenderer.h. Each draw list is handed to the backend as the whole of
// ImGui's draw data; no ImGui frame is begun, so no ImGui window or widget ever exists. The kept
// picture is premultiplied (ImGui's blending onto a transparent target makes it so) and is laid
// over with (1, 1 - source alpha), which gives what drawing the tree directly would.
#include "backends/gl/OverlayRenderer.h"

#include "backends/gl/GlStateGuard.h"
#include "backends/gl/Shaders.h"

#include <epoxy/gl.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace stardrift {

// Needs a current context, as the flavour is asked of epoxy here. The constructor makes no GL call
// itself; what can fail is in Init, and when it does, r is destroyed on return with whatever part
// was made, which the destructor allows for.
Result<std::unique_ptr<OverlayRenderer>> OverlayRenderer::Create(Log& log, std::string fontPath) {
    std::unique_ptr<OverlayRenderer> r(new OverlayRenderer(log, std::move(fontPath), !epoxy_is_desktop_gl()));
    if (Status s = r->Init(); !s) {
        return Failure(s.Error());
    }
    return r;
}

// Both painters are given the same fonts_, which is declared before them in the class and so is
// built first and destroyed last.
OverlayRenderer::OverlayRenderer(Log& log, std::string fontPath, bool gles)
    : log_(log), gles_(gles), fonts_(std::move(fontPath)), tree_(fonts_), labels_(fonts_) {}

Status OverlayRenderer::Init() {
    GLint textureLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
    // The limit stays 0 if the query wrote nothing, and then fonts_ is left with the limit it has.
    if (textureLimit > 0) {
        fonts_.SetTextureLimit(textureLimit);
    }
    // The fonts first: a missing font is the likeliest failure and says most.
    if (auto baked = fonts_.Prepare(1.0f); !baked) {
        return Failure(baked.Error());
    }
    // The atlas is passed in, so ImGui shares it and does not free it with the context; it stays
    // with fonts_.
    context_ = ImGui::CreateContext(&fonts_.Atlas());
    ImGui::SetCurrentContext(context_);
    // Without these two nulls ImGui would use its default file names for settings and logs in the
    // working directory.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    // Everything below binds objects in the caller's context; the guard undoes that on the failing
    // returns too.
    GlStateGuard guard(!gles_);
    // The result is kept in a member so that the destructor shuts the backend down only if it
    // started. The device objects are made here explicitly, because the backend otherwise makes
    // them at its first new frame, and none is ever begun.
    backend_ = ImGui_ImplOpenGL3_Init(gles_ ? "#version 300 es" : "#version 330 core");
    if (!backend_ || !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        return Failure("overlay: the ImGui OpenGL 3 backend did not start on this context");
    }
    overlay_ = BuildProgram(ShaderKind::Overlay, gles_, log_);
    if (!overlay_) {
        return Failure("overlay: the overlay's shaders did not build");
    }
    rectUniform_ = glGetUniformLocation(overlay_.Get(), "u_rect");
    invSizeUniform_ = glGetUniformLocation(overlay_.Get(), "u_invTargetSize");
    // glUniform1i acts on the program in use. The value stays with the program, so LayKept need
    // not set the texture unit again.
    glUseProgram(overlay_.Get());
    glUniform1i(glGetUniformLocation(overlay_.Get(), "u_overlay"), 0);
    // A core profile context refuses to draw with no vertex array bound, even when, as in LayKept,
    // the draw reads no attributes.
    emptyVertexArray_ = GlVertexArray::Make();
    // A large translucent panel is most of the overlay's cost on a software rasteriser, and a
    // nearest read of one texel is the cheapest texture read there is.
    solid_ = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, solid_.Get());
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // ImGui passes texture ids through its draw commands untouched; the GL backend turns this one
    // back into the GL name when it binds it.
    const auto solid = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(solid_.Get()));
    tree_.SetSolidTexture(solid);
    labels_.SetSolidTexture(solid);
    return {};
}

// A null context_ means Init stopped at the fonts and ImGui was never started. Otherwise the order
// matters: the backend keeps its data in the ImGui context, so it is shut down first. The GL
// handles go after this body, as members, and still need the GL context current.
OverlayRenderer::~OverlayRenderer() {
    if (context_ == nullptr) {
        return;
    }
    ImGui::SetCurrentContext(context_);
    if (backend_) {
        ImGui_ImplOpenGL3_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

bool OverlayRenderer::Submit(ImDrawList& list, int width, int height) {
    if (list.VtxBuffer.Size == 0) {
        return false;
    }
    // The array and the draw data live on the stack, which is enough because the backend reads
    // them only during the call. Position 0 and scale 1 make the list's coordinates target pixels.
    ImDrawList* lists[] = {&list};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = list.VtxBuffer.Size;
    data.TotalIdxCount = list.IdxBuffer.Size;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    return true;
}

// Reduces ImGui's command to the fields that are compared, in a type that has operator==.
OverlayRenderer::Command OverlayRenderer::Commanded(const ImDrawCmd& c) {
    return {{c.ClipRect.x, c.ClipRect.y, c.ClipRect.z, c.ClipRect.w}, c.TextureId, c.IdxOffset, c.ElemCount};
}

// Compares with the last frame's list and remembers this one; the copies keep their capacity.
bool OverlayRenderer::SameAsLast(const ImDrawList& list) {
    // The counts are compared first, so memcmp never reads beyond the shorter array. The tests for
    // 0 keep null data pointers of empty arrays away from it.
    const auto vertices = static_cast<std::size_t>(list.VtxBuffer.Size);
    const auto indices = static_cast<std::size_t>(list.IdxBuffer.Size);
    bool same = vertices == lastVertices_.size() && indices == lastIndices_.size() &&
                static_cast<std::size_t>(list.CmdBuffer.Size) == lastCommands_.size();
    same = same && (vertices == 0 || std::memcmp(list.VtxBuffer.Data, lastVertices_.data(),
                                                 vertices * sizeof(ImDrawVert)) == 0);
    same = same && (indices == 0 ||
                    std::memcmp(list.IdxBuffer.Data, lastIndices_.data(), indices * sizeof(ImDrawIdx)) == 0);
    for (std::size_t i = 0; same && i < lastCommands_.size(); ++i) {
        const ImDrawCmd& c = list.CmdBuffer[static_cast<int>(i)];
        same = lastCommands_[i] == Commanded(c);
    }
    // An unchanged list is already what is remembered, so a still tree costs the comparison and no
    // copy.
    if (!same) {
        lastVertices_.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
        lastIndices_.assign(list.IdxBuffer.begin(), list.IdxBuffer.end());
        lastCommands_.clear();
        for (const ImDrawCmd& c : list.CmdBuffer) {
            lastCommands_.push_back(Commanded(c));
        }
    }
    return same;
}

// Draws the tree into a texture of the target's size. SameAsLast must have run on this frame's
// tree before, because the bounds are taken from lastVertices_. It changes the clear colour and
// scissor test and relies on the guard in Prepare to restore them. On false nothing is kept, and
// Prepare falls back to drawing the tree directly.
bool OverlayRenderer::MakeKept(int width, int height) {
    GLint output = 0; // before anything here binds another
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output);
    // Storage from glTexStorage2D cannot be resized, so a new size needs a new texture. With the
    // size unchanged the same objects are drawn into again.
    if (!kept_.texture || kept_.width != width || kept_.height != height) {
        kept_ = Kept{};
        kept_.texture = GlTexture::Make();
        glBindTexture(GL_TEXTURE_2D, kept_.texture.Get());
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        kept_.framebuffer = GlFramebuffer::Make();
        glBindFramebuffer(GL_FRAMEBUFFER, kept_.framebuffer.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, kept_.texture.Get(), 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Drops the half-made objects, so the next attempt starts from nothing, and gives the
            // caller its framebuffer back.
            kept_ = Kept{};
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
            return false;
        }
        kept_.width = width;
        kept_.height = height;
    }
    // Each minimum starts at the far edge and each maximum at 0, which keeps the box within reach
    // of the target. With a width of 100 and vertices from x 150 to 160, x0 stays 100 and x1
    // becomes 160, which end below as 99 and 100.
    float x0 = static_cast<float>(width), y0 = static_cast<float>(height), x1 = 0.0f, y1 = 0.0f;
    for (const ImDrawVert& v : lastVertices_) {
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
    }
    // Whole pixels around every vertex, y turned up, inside the target.
    const auto h = static_cast<float>(height);
    // ImGui counts y downwards and GL upwards, so the lowest vertex gives y0. At a height of 1000,
    // vertices from y 100.5 to 200.25 give y0 = 1000 - 201 - 1 = 798 and y1 = 1000 - 100 + 1 =
    // 901. The extra pixel each way is a margin around the rounded box.
    kept_.x0 = std::max(0.0f, std::floor(x0) - 1.0f);
    kept_.x1 = std::min(static_cast<float>(width), std::ceil(x1) + 1.0f);
    kept_.y0 = std::max(0.0f, h - std::ceil(y1) - 1.0f);
    kept_.y1 = std::min(h, h - std::floor(y0) + 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, kept_.framebuffer.Get());
    // glClear obeys the scissor, so a leftover one would keep parts of the old picture. Clearing
    // to transparent black is what makes the blended result premultiplied.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Submit(tree_.List(), width, height);
    // This sets the read binding as well; a caller's differing read framebuffer returns with the
    // guard in Prepare.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
    kept_.valid = true;
    // The bounds are whole numbers by now, so the casts lose nothing. The revision rises with each
    // picture made, which tells a new picture from an old one even when texture and size are the
    // same.
    cover_ = SceneCover{&kept_.texture,
                        width,
                        height,
                        static_cast<int>(kept_.x0),
                        static_cast<int>(kept_.y0),
                        static_cast<int>(kept_.x1),
                        static_cast<int>(kept_.y1),
                        ++keptRevision_};
    return true;
}

void OverlayRenderer::LayKept(int width, int height) {
    if (kept_.x1 <= kept_.x0 || kept_.y1 <= kept_.y0) {
        return;
    }
    // Each piece of state the pass depends on is set here, since the scene or host may have left
    // any other value; the guard in Finish puts theirs back.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The source colour already carries its alpha. Half-opaque white is kept as 0.5 with alpha
    // 0.5, and over a background of 0.2 gives 0.5 + 0.2 * 0.5 = 0.6, the same as blending the
    // white directly.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay_.Get());
    glUniform4f(rectUniform_, kept_.x0, kept_.y0, kept_.x1, kept_.y1);
    glUniform2f(invSizeUniform_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, kept_.texture.Get());
    // A sampler object left on the unit would override the texture's own nearest filtering.
    glBindSampler(0, 0);
    glBindVertexArray(emptyVertexArray_.Get());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool OverlayRenderer::Draw(const RenderView& view, bool withTree) {
    const bool ready = Prepare(view, withTree);
    // Runs after a failed Prepare too, where it does nothing because pending_ is still Nothing.
    Finish(false);
    return ready;
}

bool OverlayRenderer::Prepare(const RenderView& view, bool withTree) {
    // Reset before any return, so that an early exit leaves Finish nothing to draw and Cover()
    // null, whatever the previous frame planned.
    pending_ = Pending::Nothing;
    plan_ = TreePath::Empty;
    const bool chrome = view.chrome.backButton || view.chrome.notice != nullptr;
    if (view.ui == nullptr || view.width <= 0 || view.height <= 0 || (!withTree && !chrome)) {
        return true;
    }
    const ScreenSize screen{view.width, view.height};
    ImGui::SetCurrentContext(context_);
    auto baked = fonts_.Prepare(CanvasScale(*view.ui, screen));
    if (!baked) {
        // The same failure could recur on every frame, so it is logged once for this object's
        // lifetime.
        if (!reportedFonts_) {
            HostLine(log_, baked.Error());
            reportedFonts_ = true;
        }
        return false;
    }
    GlStateGuard guard(!gles_);
    // New glyphs were baked, so the GL texture is replaced before anything is painted with them.
    // The kept picture shows the old glyphs and must go even if the tree's geometry turns out the
    // same.
    if (*baked) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
        kept_.valid = false;
    }
    // Finish is given no view, so it takes the size from here.
    width_ = view.width;
    height_ = view.height;
    if (!withTree) {
        // The preview: the chrome alone, and the kept picture of the tree left for its return.
        shapes_.WalkChrome(*view.ui, screen, view.chrome);
        // The chrome is painted into the labels' list, which Finish submits in either mode. The
        // tree's list and the remembered copy are not touched.
        labels_.Paint(shapes_.Shapes(), screen);
        pending_ = Pending::Chrome;
        return true;
    }
    shapes_.Walk(*view.ui, view.labels, screen, view.time, view.pointer, &view.chrome);
    const std::span<const UiShape> all = shapes_.Shapes();
    // The shapes come in one run with the tree first. With 10 shapes and LabelsBegin() at 7, the
    // first 7 go to the tree and the last 3 to the labels. The split keeps a changing frame time
    // from making the tree look changed.
    tree_.Paint(all.first(shapes_.LabelsBegin()), screen);
    labels_.Paint(all.subspan(shapes_.LabelsBegin()), screen);

    // A tree that draws as it did last frame is likely to stay: keep its picture from the second
    // such frame on. One that changes (a knob moving) is drawn directly, which costs no more, and
    // never kept while it changes every frame: making the picture costs a drawing of its own.
    const bool same = SameAsLast(tree_.List());
    // The size is checked apart from the list, as equal vertices in a resized target still need a
    // new picture.
    if (!same || kept_.width != view.width || kept_.height != view.height) {
        kept_.valid = false;
    }
    // For a tree that appears and then stays still, the first frame is Drawn, the second makes the
    // picture and is Kept, and later ones find it valid and skip MakeKept. If MakeKept fails, the
    // frame ends as Drawn.
    if (tree_.List().VtxBuffer.Size == 0) {
        plan_ = TreePath::Empty;
    } else if (kept_.valid || (same && MakeKept(view.width, view.height))) {
        plan_ = TreePath::Kept;
    } else {
        plan_ = TreePath::Drawn;
    }
    pending_ = Pending::Frame;
    return true;
}

bool OverlayRenderer::Finish(bool coverDrawn) {
    // pending_ is cleared at the end, so a second Finish without a new Prepare draws nothing.
    if (pending_ == Pending::Nothing) {
        return false;
    }
    ImGui::SetCurrentContext(context_);
    GlStateGuard guard(!gles_);
    bool drew = false;
    if (pending_ == Pending::Frame) {
        // With coverDrawn the tree is already in the scene's frame; laying it again would blend
        // its translucent parts twice.
        if (plan_ == TreePath::Kept && !coverDrawn) {
            LayKept(width_, height_);
            drew = true;
        } else if (plan_ == TreePath::Drawn) {
            drew = Submit(tree_.List(), width_, height_);
        }
        lastPath_ = plan_ == TreePath::Kept && coverDrawn ? TreePath::Covered : plan_;
    }
    // Submitted after the tree so that labels and chrome lie on top. Submit stands first in the
    // expression on purpose: with drew first, || would skip the labels whenever the tree had been
    // drawn.
    drew = Submit(labels_.List(), width_, height_) || drew;
    pending_ = Pending::Nothing;
    return drew;
}

} // namespace stardrift
