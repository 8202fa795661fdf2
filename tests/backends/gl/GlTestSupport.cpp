// GlTest and the picture statistics (see the header).
#include "GlTestSupport.h"

#include <cstdlib>
#include <random>

namespace stardrift::test {

// Statics of the base fixture, so all suites derived from GlTest share them. Once SetUpTestSuite
// has run, either the context is held or the reason is filled in.
std::unique_ptr<EglContext> GlTest::context_;
std::string GlTest::skipReason_;

namespace {
// Ends the shared context after the last test, before static destruction, when the driver
// may already be shutting down.
class ContextEnvironment : public ::testing::Environment {
public:
    void TearDown() override { GlTest::ReleaseContext(); }
};
// Registered while statics are initialised, before the tests start. googletest owns and deletes
// the environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ContextEnvironment);
} // namespace

// Needs bottom > top and a width above 0, since the sums are divided by the pixel count: rows 0 to
// 10 of a 120-wide image divide by 1200.
Rgb MeanColor(const Image& image, int top, int bottom) {
    Rgb sum;
    const double count = static_cast<double>(bottom - top) * image.width;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto* p = image.Pixel(x, y);
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
        }
    }
    return {sum.r / count, sum.g / count, sum.b / count};
}

Rgb MeanColor(const Image& image) {
    return MeanColor(image, 0, image.height);
}

// Walks only the pixels both buffers hold, so a caller who cares about size compares it first.
// Alpha is ignored, and the break counts a pixel once however many channels differ.
int CountDifferent(const Image& a, const Image& b, int threshold) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > threshold) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// One-sided: darker pixels are not counted, so swapping the arguments counts those instead. With
// threshold 30, a gain of 10 in each channel is not enough, but 10, 10 and 11 is.
int CountBrighter(const Image& a, const Image& base, int threshold) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < base.rgba.size(); i += 4) {
        const int sa = a.rgba[i] + a.rgba[i + 1] + a.rgba[i + 2];
        const int sb = base.rgba[i] + base.rgba[i + 1] + base.rgba[i + 2];
        if (sa - sb > threshold) {
            ++count;
        }
    }
    return count;
}

// One generator feeds all the values in a fixed order, so an extra draw anywhere shifts every star
// after it.
void FillField(StarField& field, int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    field.stars.clear();
    for (int i = 0; i < n; ++i) {
        Star s;
        const float z = 5.0f + 45.0f * unit(rng);
        // Within a 60 degree vertical view of a tall target: |x| < 0.25 z, |y| < 0.55 z.
        s.position = {(2.0f * unit(rng) - 1.0f) * 0.25f * z, (2.0f * unit(rng) - 1.0f) * 0.55f * z, z};
        s.color = {0.8f + 0.2f * unit(rng), 0.85f, 1.0f, 0.6f + 0.4f * unit(rng)};
        s.size = 1.0f + 3.0f * unit(rng);
        s.twinklePhase = 6.28f * unit(rng);
        field.stars.push_back(s);
    }
    // The renderer keeps drawing its old GPU copy of a field until a change is announced.
    field.MarkChanged();
}

RenderView PlainView(int width, int height) {
    RenderView view;
    view.width = width;
    view.height = height;
    view.background.base = {0.05f, 0.08f, 0.25f, 1.0f};
    view.background.glowTop = {0.0f, 0.0f, 0.0f, 0.0f};
    view.background.glowBottom = {0.0f, 0.0f, 0.0f, 0.0f};
    view.camera.fieldOfView = 60.0f;
    return view;
}

// Runs once per suite, but the two conditions allow one attempt per run: a failure leaves a
// reason, which stops later suites from trying again.
void GlTest::SetUpTestSuite() {
    if (!context_ && skipReason_.empty()) {
        auto context = EglContext::Create();
        if (context) {
            context_ = std::move(*context);
        } else {
            skipReason_ = "no EGL context on this machine: " + context.Error();
        }
    }
}

void GlTest::TearDownTestSuite() {}

void GlTest::ReleaseContext() {
    context_.reset();
}

void GlTest::SetUp() {
    if (!context_) {
        GTEST_SKIP() << skipReason_;
    }
    // A test may have made its own context current, so the shared one is taken back before each
    // test.
    ASSERT_TRUE(context_->MakeCurrent());
    auto renderer = Renderer::Create(log_);
    ASSERT_TRUE(renderer) << renderer.Error() << ": " << (log_.lines.empty() ? "" : log_.lines.back());
    renderer_ = std::move(*renderer);
}

// GL objects are freed here, while the context still exists.
void GlTest::TearDown() {
    renderer_.reset();
    target_.reset();
}

Image GlTest::Render(const RenderView& view) {
    return Render(*renderer_, view);
}

Image GlTest::Render(Renderer& renderer, const RenderView& view) {
    if (!target_ || target_->Width() != view.width || target_->Height() != view.height) {
        auto target = OffscreenTarget::Create(view.width, view.height);
        EXPECT_TRUE(target) << target.Error();
        // The function returns a value, so a fatal ASSERT cannot be used; the failure is recorded
        // and an empty image returned.
        if (!target) {
            return {};
        }
        target_ = std::move(*target);
    }
    target_->Bind();
    EXPECT_TRUE(renderer.Draw(view));
    Image image;
    target_->ReadPixels(image);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return image;
}

} // namespace stardrift::test
