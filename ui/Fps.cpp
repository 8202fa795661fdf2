// Fps: see Fps.h. Numbers are printed as the overlay always has: the value's shortest decimal
// form rounded half away from zero ("0.0" and "0." patterns), so 16.65 prints as 16.7.
#include "ui/Fps.h"

#include "engine/Context.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace stardrift {

namespace {

// Appends v with exactly `decimals` decimals (none: no decimal point), rounding the shortest
// decimal form of v half away from zero. v must be finite.
void AppendRounded(float v, int decimals, std::string& out) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    if (res.ec != std::errc{}) {
        out += "--";
        return;
    }
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);

    // The kept digits, then a carry from the first dropped digit.
    char digits[64];
    std::size_t n = 0;
    for (char c : whole) {
        digits[n++] = c;
    }
    for (int i = 0; i < decimals; ++i) {
        digits[n++] = static_cast<std::size_t>(i) < frac.size() ? frac[static_cast<std::size_t>(i)] : '0';
    }
    const bool roundUp =
        static_cast<std::size_t>(decimals) < frac.size() && frac[static_cast<std::size_t>(decimals)] >= '5';
    bool carry = roundUp;
    for (std::size_t i = n; carry && i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            carry = false;
        }
    }
    const std::size_t wholeDigits = whole.size();
    bool zero = !carry;
    for (std::size_t i = 0; i < n && zero; ++i) {
        zero = digits[i] == '0';
    }
    if (std::signbit(v) && !zero) {
        out += '-';
    }
    if (carry) {
        out += '1';
    }
    out.append(digits, wholeDigits);
    if (decimals > 0) {
        out += '.';
        out.append(digits + wholeDigits, static_cast<std::size_t>(decimals));
    }
}

} // namespace

void Fps::FormatText(float seconds, std::string& out) {
    out.clear();
    if (!(seconds != 0.0f) || !std::isfinite(seconds)) {
        out += "-- ms (-- fps)";
        return;
    }
    AppendRounded(seconds * 1000.0f, 1, out);
    out += " ms (";
    const float rate = 1.0f / seconds;
    if (std::isfinite(rate)) {
        AppendRounded(rate, 0, out);
    } else {
        out += "--";
    }
    out += " fps)";
}

void Fps::OnEnable() {
    if (overlay) {
        drawing_ = overlay->AddDrawer([this](OverlayLayer& layer) { Draw(layer); });
    }
}

void Fps::OnDisable() {
    drawing_.Release();
}

void Fps::OnFirstFrame() {
    if (fpsbool) {
        Ctx().render.targetFrameRate = fps;
    }
}

void Fps::OnFrame() {
    deltaTime += (Ctx().time.deltaTime - deltaTime) * 0.1f;
}

void Fps::Draw(OverlayLayer& layer) {
    const ScreenRect r = kLabelBand.At(Ctx().screen);
    OverlayStyle style;
    style.alignment = TextAnchor::UpperLeft;
    style.fontSize = static_cast<int>(r.height); // the font is as high as the band
    style.textColor = {0.5f, 0.5f, 0.5f, 1.0f};
    FormatText(deltaTime, text_);
    layer.Label({r.x, r.y, r.width, r.height}, text_, style);
}

} // namespace stardrift
