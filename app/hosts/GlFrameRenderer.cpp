// GlFrameRenderers: see GlFrameRenderer.h. The frame is read back only when a shot asks for it.
#include "app/hosts/GlFrameRenderer.h"

#include "app/hosts/GlFramePass.h"
#include "backends/headless/EglContext.h"
#include "backends/headless/Image.h"
#include "backends/headless/OffscreenTarget.h"
#include "backends/headless/Png.h"

namespace stardrift {

namespace {

class GlFrameRenderer final : public FrameRenderer {
public:
    // Members are destroyed in reverse: the renderers and target before the context.
    std::unique_ptr<EglContext> context;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<GlFramePass> pass;
    Image image;

    void Draw(const RenderView& view) override {
        target->Bind();
        pass->Draw(view, true); // an offscreen target keeps its pixels
        target->Finish();
    }

    Status WritePng(const std::string& path) override {
        target->ReadPixels(image);
        return stardrift::WritePng(path, image);
    }
};

} // namespace

FrameRendererFactory GlFrameRenderers(Log& log) {
    return [&log](int width, int height) -> Result<std::unique_ptr<FrameRenderer>> {
        auto r = std::make_unique<GlFrameRenderer>();
        auto context = EglContext::Create();
        if (!context) {
            return Failure(context.Error());
        }
        r->context = std::move(*context);
        auto target = OffscreenTarget::Create(width, height);
        if (!target) {
            return Failure(target.Error());
        }
        r->target = std::move(*target);
        auto pass = GlFramePass::Create(log);
        if (!pass) {
            return Failure(pass.Error());
        }
        r->pass = std::move(*pass);
        HostLine(log, "rendering with " + r->context->Description());
        return std::unique_ptr<FrameRenderer>(std::move(r));
    };
}

} // namespace stardrift
