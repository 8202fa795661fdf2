// OverlayRenderer: see OverlayRenderer.h. One draw list, handed to the backend as the whole of
// ImGui's draw data; no ImGui frame is begun, so no ImGui window or widget ever exists.
#include "platform/gl/OverlayRenderer.h"

#include "platform/gl/GlStateGuard.h"

#include <epoxy/gl.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>

namespace stardrift {

// Construction cannot report a failure, so everything that can fail runs in Init. When Init fails,
// r destroys the half-built object, and the destructor copes with a missing context or a backend
// that did not start. Asking epoxy for the kind of GL already needs a current context.
Result<std::unique_ptr<OverlayRenderer>> OverlayRenderer::Create(Log& log, std::string fontPath) {
    std::unique_ptr<OverlayRenderer> r(new OverlayRenderer(log, std::move(fontPath), !epoxy_is_desktop_gl()));
    if (Status s = r->Init(); !s) {
        return Failure(s.Error());
    }
    return r;
}

OverlayRenderer::OverlayRenderer(Log& log, std::string fontPath, bool gles)
    : log_(log), gles_(gles), fonts_(std::move(fontPath)), painter_(fonts_) {}

Status OverlayRenderer::Init() {
    // The fonts first: a missing font is the likeliest failure and says most.
    if (auto baked = fonts_.Prepare(1.0f); !baked) {
        return Failure(baked.Error());
    }
    context_ = ImGui::CreateContext(&fonts_.Atlas());
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    GlStateGuard guard(!gles_);
    backend_ = ImGui_ImplOpenGL3_Init(gles_ ? "#version 300 es" : "#version 330 core");
    if (!backend_ || !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        return Failure("overlay: the ImGui OpenGL 3 backend did not start on this context");
    }
    // A large translucent panel is most of the overlay's cost on a software rasteriser, and a
    // nearest sample of one texel is the cheapest texture read there is.
    solid_ = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, solid_.Get());
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    painter_.SetSolidTexture(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(solid_.Get())));
    return {};
}

OverlayRenderer::~OverlayRenderer() {
    // A null context means Init stopped at the fonts, before there was anything to shut down.
    if (context_ == nullptr) {
        return;
    }
    // The backend keeps its data in the current ImGui context, so this one must be current for the
    // shutdown, and the shutdown must come before the context is destroyed.
    ImGui::SetCurrentContext(context_);
    if (backend_) {
        ImGui_ImplOpenGL3_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

bool OverlayRenderer::Draw(const RenderView& view, const UiOpenList& open) {
    if (view.ui == nullptr || view.width <= 0 || view.height <= 0) {
        return true;
    }
    const ScreenSize screen{view.width, view.height};
    ImGui::SetCurrentContext(context_);
    auto baked = fonts_.Prepare(CanvasScale(*view.ui, screen));
    if (!baked) {
        if (!reportedFonts_) {
            HostLine(log_, baked.Error());
            reportedFonts_ = true;
        }
        return false;
    }
    GlStateGuard guard(!gles_);
    if (*baked) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    shapes_.Walk(*view.ui, view.labels, screen, view.time, open);
    if (shapes_.Shapes().empty()) {
        return true;
    }
    painter_.Paint(shapes_.Shapes(), screen);
    ImDrawList* lists[] = {&painter_.List()};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = painter_.List().VtxBuffer.Size;
    data.TotalIdxCount = painter_.List().IdxBuffer.Size;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = ImVec2(static_cast<float>(view.width), static_cast<float>(view.height));
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    return true;
}

} // namespace stardrift
