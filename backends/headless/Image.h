// Image: an 8-bit RGBA picture in memory, rows from the top, four bytes a pixel, no padding.
// What the headless target reads a frame into and what PNG files are written from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stardrift {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    std::size_t ExpectedBytes() const {
        return width > 0 && height > 0
                   ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
                   : 0;
    }
    const std::uint8_t* Pixel(int x, int y) const {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
};

} // namespace stardrift
