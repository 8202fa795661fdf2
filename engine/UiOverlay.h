// OverlayLayer: the immediate-mode overlay drawn on top of everything each frame. Drawers
// register themselves; once per frame the host calls Draw(), which forgets the previous frame's
// labels and asks every drawer, in the order they registered, to place its labels again.
// The host then draws Labels(). Coordinates count from the screen's top-left corner, downwards.
// Invariant: after the first frames Draw() allocates nothing (label storage is reused).
#pragma once

#include "platform/Color.h"
#include "platform/Notification.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

struct OverlayRect {
    float x = 0.0f; // left
    float y = 0.0f; // top
    float width = 0.0f;
    float height = 0.0f;
    friend constexpr bool operator==(const OverlayRect&, const OverlayRect&) = default;
};

enum class TextAnchor : int { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight };

struct OverlayStyle {
    int fontSize = 0; // 0: the host's default size
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
};

struct OverlayLabel {
    OverlayRect rect;
    OverlayStyle style;
    std::string text;
};

class OverlayLayer {
public:
    using Drawer = Notification<OverlayLayer&>::Function;

    // A drawer runs on every Draw() while the connection lives.
    [[nodiscard]] Connection AddDrawer(Drawer drawer) { return drawers_.Connect(std::move(drawer)); }

    // Starts a new overlay frame: clears the labels, then runs the drawers.
    void Draw() {
        count_ = 0;
        drawers_.Emit(*this);
    }

    // Places one label for this frame. Called by drawers.
    void Label(const OverlayRect& rect, std::string_view text, const OverlayStyle& style) {
        if (count_ == labels_.size()) {
            labels_.emplace_back();
        }
        OverlayLabel& l = labels_[count_++];
        l.rect = rect;
        l.style = style;
        l.text.assign(text);
    }

    std::size_t LabelCount() const { return count_; }
    const OverlayLabel& LabelAt(std::size_t i) const { return labels_[i]; }

private:
    Notification<OverlayLayer&> drawers_;
    std::vector<OverlayLabel> labels_; // the first count_ belong to this frame
    std::size_t count_ = 0;
};

} // namespace stardrift
