// Text forms of the colour records: a fixed label before each field and each number as %.7g in the
// C locale (at most seven significant digits, trailing zeros dropped). std::to_chars gives exactly
// that without consulting the process locale.
#include "color/ColorPlus.h"

#include <charconv>

namespace stardrift {

namespace {

void AppendNumber(std::string& out, float value) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    out.append(buf, result.ptr);
}

std::string ThreeFields(const char* label0, float v0, const char* label1, float v1, const char* label2,
                        float v2) {
    std::string out;
    out.reserve(48);
    out += label0;
    AppendNumber(out, v0);
    out += label1;
    AppendNumber(out, v1);
    out += label2;
    AppendNumber(out, v2);
    return out;
}

} // namespace

std::string Xyz::ToString() const {
    return ThreeFields("X = ", x, ", Y = ", y, ", Z = ", z);
}
std::string Lab::ToString() const {
    return ThreeFields("L = ", l, ", A = ", a, ", B = ", b);
}
std::string Lch::ToString() const {
    return ThreeFields("L = ", l, ", C = ", c, ", H = ", h);
}

} // namespace stardrift
