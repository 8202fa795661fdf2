// GlFrameRenderers: see GlFrameRenderer.h. The frame is read back only when a shot asks for it.
#include "app/GlFrameRenderer.h"

#include "platform/gl/Renderer.h"
#include "platform/headless/EglContext.h"
#include "platform/headless/Image.h"
#include "platform/headless/OffscreenTarget.h"
#include "platform/headless/Png.h"

namespace stardrift {

namespace {

class GlFrameRenderer final : public FrameRenderer {
public:
    // Members are destroyed in reverse: the renderer and target before the context.
    std::unique_ptr<EglContext> context;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<Renderer> renderer;
    Image image;

    void Draw(const RenderView& view) override {
        target->Bind();
        renderer->Draw(view);
        target->Finish();
    }

    std::string WritePng(const std::string& path) override {
        target->ReadPixels(image);
        std::string error;
        return stardrift::WritePng(path, image, error) ? std::string() : error;
    }
};

} // namespace

FrameRendererFactory GlFrameRenderers(Log& log) {
    return [&log](int width, int height, std::string* why) -> std::unique_ptr<FrameRenderer> {
        auto r = std::make_unique<GlFrameRenderer>();
        std::string error;
        r->context = EglContext::Create(error);
        if (!r->context) {
            *why = error;
            return nullptr;
        }
        r->target = OffscreenTarget::Create(width, height, error);
        if (!r->target) {
            *why = error;
            return nullptr;
        }
        r->renderer = Renderer::Create(log);
        if (!r->renderer) {
            *why = "the shaders did not build";
            return nullptr;
        }
        HostLine(log, "rendering with " + r->context->Description());
        return r;
    };
}

} // namespace stardrift
