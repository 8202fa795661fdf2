// What the GL tests share: one EGL context for the whole run (skipped with the reason when this
// machine cannot make one), a frame rendered into an image, picture statistics, and seeded
// star fields. Frames are judged by statistics only, never by exact pixels.
#pragma once

#include "backends/fake/FakeLog.h"
#include "backends/gl/Renderer.h"
#include "backends/headless/EglContext.h"
#include "backends/headless/Image.h"
#include "backends/headless/OffscreenTarget.h"
#include "engine/RenderView.h"
#include "engine/StarField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace stardrift::test {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Mean colour (0..255) of rows [top, bottom) of image.
Rgb MeanColor(const Image& image, int top, int bottom);
Rgb MeanColor(const Image& image);
// Pixels where any channel of a and b differ by more than threshold.
int CountDifferent(const Image& a, const Image& b, int threshold);
// Pixels where a is brighter (sum of channels) than base by more than threshold.
int CountBrighter(const Image& a, const Image& base, int threshold);

// n stars in front of a camera at the origin looking along +z, spread over its view.
void FillField(StarField& field, int n, std::uint32_t seed);

// A view of the given size with a dark blue base and no glows, camera at the origin.
RenderView PlainView(int width, int height);

class GlTest : public ::testing::Test {
public:
    static void ReleaseContext();

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Draws view into a target of its size and reads it back.
    Image Render(const RenderView& view);
    Image Render(Renderer& renderer, const RenderView& view);

    FakeLog log_;
    std::unique_ptr<Renderer> renderer_;

    static std::unique_ptr<EglContext> context_;
    static std::string skipReason_;

private:
    std::unique_ptr<OffscreenTarget> target_;
};

} // namespace stardrift::test
