// frame_shrink: a frame made smaller by a whole factor, each pixel the mean of a factor x factor
// square, so frames kept beside the code (docs/video-frames) stay small. The mean also smooths
// the background's dither, which is what makes a full-size frame's PNG large.
// usage: frame_shrink FACTOR IN.png OUT.png
#include "backends/headless/Png.h"

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    int factor = 0;
    if (argc != 4 || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), factor).ec != std::errc() ||
        factor < 1) {
        std::fprintf(stderr, "usage: frame_shrink FACTOR IN.png OUT.png (FACTOR a whole number from 1)\n");
        return 2;
    }
    auto in = stardrift::ReadPng(argv[2]);
    if (!in) {
        std::fprintf(stderr, "frame_shrink: %s\n", in.Error().c_str());
        return 1;
    }
    stardrift::Image out;
    out.width = in->width / factor;
    out.height = in->height / factor;
    out.rgba.resize(out.ExpectedBytes());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    for (int dx = 0; dx < factor; ++dx) {
                        sum += in->Pixel(x * factor + dx, y * factor + dy)[c];
                    }
                }
                out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + factor * factor / 2) / (factor * factor));
            }
        }
    }
    if (auto written = stardrift::WritePng(argv[3], out); !written) {
        std::fprintf(stderr, "frame_shrink: %s\n", written.Error().c_str());
        return 1;
    }
    return 0;
}
