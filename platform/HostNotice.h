// HostNotice: a short line a host wants the user to see for a moment ("copied to the clipboard"),
// with the monotonic time it stops showing. The host sets it; whatever draws the overlay reads it
// each frame. Portable: no window or GL header; holds one string, reused between notices.
#pragma once

#include <string>
#include <string_view>

namespace stardrift {

class HostNotice {
public:
    static constexpr double kShowSeconds = 2.0;
    // The last part of kShowSeconds in which a drawer fades the notice out.
    static constexpr double kFadeSeconds = 0.4;

    // Shows text from now (monotonic seconds) for kShowSeconds, replacing any notice shown.
    void Show(std::string_view text, double now) {
        text_.assign(text);
        until_ = now + kShowSeconds;
    }
    // The notice to draw at now; empty when there is none or its time is over.
    std::string_view Text(double now) const {
        return now < until_ ? std::string_view(text_) : std::string_view();
    }

    // Shows a share's line: the subject was put on the clipboard with its text.
    void ShowShared(std::string_view subject, double now) {
        text_.assign("Copied to the clipboard: ");
        text_.append(subject);
        until_ = now + kShowSeconds;
    }
    // The line while it shows at now, else null; it stays valid until the next Show.
    const std::string* Shown(double now) const { return now < until_ ? &text_ : nullptr; }
    // How opaque a drawer shows it at now: 1, then down to 0 over the last kFadeSeconds; 0 when
    // there is none.
    float Opacity(double now) const {
        const double left = until_ - now;
        return left <= 0.0 ? 0.0f : static_cast<float>(left >= kFadeSeconds ? 1.0 : left / kFadeSeconds);
    }

private:
    std::string text_;
    double until_ = 0.0;
};

} // namespace stardrift
