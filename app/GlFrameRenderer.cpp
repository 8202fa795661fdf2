// GlFrameRenderers: see GlFrameRenderer.h. The frame is read back only when a shot asks for it.
#include "app/GlFrameRenderer.h"

#include "platform/gl/Renderer.h"
#include "platform/headless/EglContext.h"
#include "platform/headless/Image.h"
#include "platform/headless/OffscreenTarget.h"
#include "platform/headless/Png.h"

namespace stardrift {

namespace {

// Draw leaves the finished frame in the offscreen target, and WritePng copies out whatever the
// last Draw left there, so a frame must be drawn before it is written and can be written under
// several paths.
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

    Status WritePng(const std::string& path) override {
        target->ReadPixels(image);
        std::string error;
        // The qualified name is needed: inside this class a plain WritePng would find the member
        // with one parameter, not the free function.
        if (!stardrift::WritePng(path, image, error)) {
            return Failure(error);
        }
        return {};
    }
};

} // namespace

FrameRendererFactory GlFrameRenderers(Log& log) {
    // The lambda keeps a reference to log, so the log must outlive the returned factory.
    return [&log](int width, int height) -> Result<std::unique_ptr<FrameRenderer>> {
        auto r = std::make_unique<GlFrameRenderer>();
        std::string error;
        // The context comes first because the target and the renderer are made of GL objects. An
        // early return destroys whatever r already holds.
        r->context = EglContext::Create(error);
        if (!r->context) {
            return Failure(error);
        }
        r->target = OffscreenTarget::Create(width, height, error);
        if (!r->target) {
            return Failure(error);
        }
        r->renderer = Renderer::Create(log);
        if (!r->renderer) {
            return Failure("the shaders did not build");
        }
        HostLine(log, "rendering with " + r->context->Description());
        return std::unique_ptr<FrameRenderer>(std::move(r));
    };
}

} // namespace stardrift
