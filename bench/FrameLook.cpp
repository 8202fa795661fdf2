// frame_look: what a frame looks like, in two figures a change to the renderer must keep: the
// number of stars one can see (distinct bright blobs) and the mean luminance. The video benchmark
// prints them for fixed moments of each star set, before and after a change.
// usage: frame_look FILE.png...   prints "FILE blobs=N luminance=L" per file (L from 0 to 1)
//
// A pixel is bright when its luminance stands above its row's median by a margin: the background
// is a vertical gradient, so each row has its own level. Blobs are 8-connected bright pixels.
#include "platform/headless/Png.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMargin = 40; // of 255, above the row's median

std::vector<std::uint8_t> Luma(const stardrift::Image& image) {
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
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
        std::nth_element(row.begin(), row.begin() + width / 2, row.end());
        const int median = row[static_cast<std::size_t>(width) / 2];
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            bright[i] = luma[i] > median + kMargin;
        }
    }
    return bright;
}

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

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_look FILE.png...\n");
        return 2;
    }
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        auto image = stardrift::ReadPng(argv[a]);
        if (!image) {
            std::fprintf(stderr, "frame_look: %s\n", image.Error().c_str());
            status = 1;
            continue;
        }
        const std::vector<std::uint8_t> luma = Luma(*image);
        double sum = 0;
        for (std::uint8_t v : luma) {
            sum += v;
        }
        const int blobs = CountBlobs(Bright(luma, image->width, image->height), image->width, image->height);
        std::printf("%s blobs=%d luminance=%.4f\n", argv[a], blobs, sum / (255.0 * luma.size()));
    }
    return status;
}
