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

    // Shows text from now (monotonic seconds) for kShowSeconds, replacing any notice shown.
    void Show(std::string_view text, double now) {
        text_.assign(text);
        until_ = now + kShowSeconds;
    }
    // The notice to draw at now; empty when there is none or its time is over.
    std::string_view Text(double now) const {
        return now < until_ ? std::string_view(text_) : std::string_view();
    }

private:
    std::string text_;
    double until_ = 0.0;
};

} // namespace stardrift
