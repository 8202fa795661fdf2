// ImageLikeness: how far two frames of the same size are apart, as the tests that compare two
// ways of drawing one picture judge it: the mean absolute difference per channel over the whole
// frame, and the worst mean over any square block, so that a small region drawn wrong (a panel
// corner, stars that show through where they should not) cannot hide in the whole frame's mean.
#pragma once

#include "backends/headless/Image.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>

namespace stardrift::testing {

struct ImageLikeness {
    std::array<double, 3> meanDifference{}; // per channel, 0..255
    double worstBlock = 0.0;                // the largest block mean over its three channels
    int worstX = 0, worstY = 0;             // that block's top left corner
    int worstPixel = 0;                     // the largest difference of one channel of one pixel
};

// a and b the same size (the result is all 255 when they are not); block pixels a side.
inline ImageLikeness Likeness(const Image& a, const Image& b, int block = 16) {
    ImageLikeness l;
    if (a.width != b.width || a.height != b.height || a.width <= 0 || a.height <= 0) {
        l.meanDifference = {255.0, 255.0, 255.0};
        l.worstBlock = 255.0;
        l.worstPixel = 255;
        return l;
    }
    std::array<double, 3> sum{};
    for (int by = 0; by < a.height; by += block) {
        for (int bx = 0; bx < a.width; bx += block) {
            double blockSum = 0.0;
            int pixels = 0;
            for (int y = by; y < std::min(by + block, a.height); ++y) {
                for (int x = bx; x < std::min(bx + block, a.width); ++x) {
                    const std::uint8_t* p = a.Pixel(x, y);
                    const std::uint8_t* q = b.Pixel(x, y);
                    for (int c = 0; c < 3; ++c) {
                        const int d = std::abs(int(p[c]) - int(q[c]));
                        sum[c] += d;
                        blockSum += d;
                        l.worstPixel = std::max(l.worstPixel, d);
                    }
                    ++pixels;
                }
            }
            const double blockMean = blockSum / (3.0 * pixels);
            if (blockMean > l.worstBlock) {
                l.worstBlock = blockMean;
                l.worstX = bx;
                l.worstY = by;
            }
        }
    }
    const double all = static_cast<double>(a.width) * a.height;
    for (int c = 0; c < 3; ++c) {
        l.meanDifference[c] = sum[c] / all;
    }
    return l;
}

inline std::ostream& operator<<(std::ostream& out, const ImageLikeness& l) {
    return out << "mean difference r " << l.meanDifference[0] << " g " << l.meanDifference[1] << " b "
               << l.meanDifference[2] << ", worst block " << l.worstBlock << " at (" << l.worstX << ", "
               << l.worstY << "), worst pixel " << l.worstPixel;
}

} // namespace stardrift::testing
