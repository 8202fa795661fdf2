// Hundredths: whole hundredths of a degree written as degrees, the one way the settings command
// and the overlay show the observer's place. Header only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace stardrift {

// Degrees without trailing zeros: 5250 is "52.5", -7 is "-0.07", 9000 is "90".
// Any int32 is formatted: the magnitude is taken in 64 bits, where the smallest has one too.
inline std::string FormatHundredths(std::int32_t hundredths) {
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(hundredths));
    std::string text = (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100);
    if (const std::int64_t fraction = magnitude % 100; fraction != 0) {
        text += fraction % 10 == 0 ? "." + std::to_string(fraction / 10)
                                   : (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
    }
    return text;
}

} // namespace stardrift
