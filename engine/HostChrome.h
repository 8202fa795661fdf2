// HostChrome: what a host lays over its frame above the whole overlay, that is no part of the UI
// tree: the share notice as a toast, and the in-window preview's back button. The host (through
// the app) fills it each frame; the drawer reads it from the RenderView, the pointer router
// hit-tests the back button where BackButtonRect puts it. Portable plain data; no GL or window.
#pragma once

#include "engine/Context.h"
#include "engine/UiLayout.h"

#include <algorithm>
#include <string>

namespace stardrift {

struct HostChrome {
    // The notice's line while it shows (owned by the host's HostNotice); null: no toast.
    const std::string* notice = nullptr;
    float noticeAlpha = 0.0f; // 1 while shown, falling to 0 over its last HostNotice::kFadeSeconds
    bool backButton = false;  // the preview's way back to the settings
    bool backPressed = false; // a pointer holds it and is over it
};

// The back button's place: a pill at the top left, sized from the canvas's scale (screen pixels
// per canvas unit) but never below a comfortable pointer target.
inline ScreenRect BackButtonRect(ScreenSize, float scale) {
    const float height = std::max(44.0f, 112.0f * scale);
    const float margin = std::max(14.0f, 40.0f * scale);
    return {margin, margin, height * 2.2f, height};
}

// The band the toast is centred in: the frame's width, near its bottom. The drawer fits the pill
// to the line inside it.
inline ScreenRect NoticeBand(ScreenSize screen, float scale) {
    const float height = std::max(36.0f, 104.0f * scale);
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const float bottom = std::max(16.0f, h * 0.025f);
    return {0.0f, h - bottom - height, w, height};
}

} // namespace stardrift
