// FrameLook: see the header. Luminance in integers (Rec. 709 weights), a row's median by
// nth_element, blobs by a flood fill with an explicit stack.
#include "backends/headless/FrameLook.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stardrift {
namespace {

// Boils a frame down to a blob count and a mean luminance. LookOf makes one luma byte per pixel,
// and both figures come from that array: Bright marks the pixels that stand out in their row,
// CountBlobs counts the connected groups, and a plain sum gives the mean. The arrays run row by
// row with index y * width + x, so each step needs the same width and height.
constexpr int kMargin = 40; // of 255, above the row's median

std::vector<std::uint8_t> Luma(const Image& image) {
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            // The weights add up to 10000, so white stays at 255 and fits the byte. Division
            // rounds down: pure green gives 182. Alpha plays no part.
            luma[static_cast<std::size_t>(y) * image.width + x] =
                static_cast<std::uint8_t>((2126 * p[0] + 7152 * p[1] + 722 * p[2]) / 10000);
        }
    }
    return luma;
}

std::vector<bool> Bright(const std::vector<std::uint8_t>& luma, int width, int height) {
    std::vector<bool> bright(luma.size());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const auto begin = luma.begin() + static_cast<std::ptrdiff_t>(y) * width;
        std::copy(begin, begin + width, row.begin());
        // Reorders its input, hence the copy of the row. For an even width this picks the upper
        // middle value: index 2 of 4.
        std::nth_element(row.begin(), row.begin() + width / 2, row.end());
        const int median = row[static_cast<std::size_t>(width) / 2];
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // The sum is an int and cannot wrap; a row whose median is 215 or more has no bright
            // pixels.
            bright[i] = luma[i] > median + kMargin;
        }
    }
    return bright;
}

// Takes its own copy, because the fill clears pixels as it counts them.
int CountBlobs(std::vector<bool> bright, int width, int height) {
    int blobs = 0;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < bright.size(); ++start) {
        if (!bright[start]) {
            continue;
        }
        ++blobs;
        bright[start] = false;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                        continue;
                    }
                    const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
                    if (bright[n]) {
                        // Cleared when pushed, not when popped, so a pixel enters the stack only
                        // once.
                        bright[n] = false;
                        stack.push_back(n);
                    }
                }
            }
        }
    }
    return blobs;
}

} // namespace

FrameLook LookOf(const Image& image) {
    const std::vector<std::uint8_t> luma = Luma(image);
    double sum = 0;
    for (std::uint8_t v : luma) {
        sum += v;
    }
    FrameLook look;
    look.blobs = CountBlobs(Bright(luma, image.width, image.height), image.width, image.height);
    // An image without pixels gives 0 instead of dividing by zero.
    look.luminance = luma.empty() ? 0.0 : sum / (255.0 * static_cast<double>(luma.size()));
    return look;
}

} // namespace stardrift
