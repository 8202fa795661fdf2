// ShareLook: see ShareLook.h.
#include "ui/ShareLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace stardrift {

namespace {

// Builds the look line from a settings record: LookLine joins the star set's name and the colours,
// ColorHex writes each colour in hex, and ChannelByte rounds each channel.
std::string StarSetName(const AplicationSettings& record) {
    if (!record.starsType || !record.starsDATA) {
        return {};
    }
    const std::int32_t i = record.starsType->Value();
    // A stored index below zero or past the last set gives an empty name, which LookLine then
    // leaves out.
    if (i < 0 || static_cast<std::size_t>(i) >= record.starsDATA->Count()) {
        return {};
    }
    return record.starsDATA->At(static_cast<std::size_t>(i)).name;
}

} // namespace

int ChannelByte(float v) {
    // NaN clamps to nothing sensible: it reads as 0.
    const float c = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    // Halves round up here: 0.5 gives 127.5, which becomes 128.
    return static_cast<int>(std::lround(c * 255.0f));
}

std::string ColorHex(const Color& c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (const float v : {c.r, c.g, c.b}) {
        const int n = ChannelByte(v);
        // High four bits first, then the low four: 90 is 0x5A, so "5" then "A".
        out += kHex[n >> 4];
        out += kHex[n & 0x0F];
    }
    return out;
}

std::string LookLine(const AplicationSettings& record) {
    std::string line;
    // The separator depends on the text so far, so a missing first part leaves no leading comma.
    const auto add = [&line](const std::string& part) { line += (line.empty() ? "" : ", ") + part; };
    if (const std::string name = StarSetName(record); !name.empty()) {
        add("Stars: " + name);
    }
    const struct {
        const char* label;
        const ColorVariable* variable;
    } colours[] = {
        {"background", record.backgroundColor}, {"top glow", record.color1}, {"bottom glow", record.color2}};
    for (const auto& c : colours) {
        if (c.variable) {
            add(std::string(c.label) + " " + ColorHex(c.variable->Value()));
        }
    }
    return line;
}

} // namespace stardrift
