// What a frame looks like: bright blobs stand above their own row's level, touching pixels
// (diagonals too) are one blob, and the luminance is the mean of the Rec. 709 weights.
#include "backends/headless/FrameLook.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace stardrift {
namespace {

// A vertical gradient from dark to mid grey, so each row has its own level.
Image Gradient(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(image.ExpectedBytes());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(20 + y * 100 / height);
            p[3] = 255;
        }
    }
    return image;
}

void Light(Image& image, int x, int y, std::uint8_t add) {
    std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<std::uint8_t>(std::min(255, p[c] + add));
    }
}

TEST(FrameLookTest, BlobsAreTouchingBrightPixelsAboveTheirRowsLevel) {
    Image image = Gradient(40, 40);
    EXPECT_EQ(LookOf(image).blobs, 0) << "a gradient alone has no stars";
    Light(image, 5, 5, 120);
    Light(image, 6, 6, 120); // diagonal neighbour: the same blob
    Light(image, 20, 30, 120);
    Light(image, 30, 10, 20); // too faint to stand out
    EXPECT_EQ(LookOf(image).blobs, 2);
}

TEST(FrameLookTest, LuminanceIsTheMeanOfTheWeightedChannels) {
    Image image = Gradient(2, 1);
    const std::uint8_t colours[2][3] = {{255, 0, 0}, {0, 255, 0}};
    for (int x = 0; x < 2; ++x) {
        for (int c = 0; c < 3; ++c) {
            image.rgba[static_cast<std::size_t>(x) * 4 + c] = colours[x][c];
        }
    }
    // Red weighs 0.2126 and green 0.7152, each rounded down to a whole level first.
    EXPECT_NEAR(LookOf(image).luminance, (54.0 + 182.0) / 2.0 / 255.0, 1e-9);
}

} // namespace
} // namespace stardrift
