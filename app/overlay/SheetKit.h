// SheetKit: the settings sheet's palette and the two helpers the settings overlay and the colours
// demo build their UI trees with, so both windows look alike and build elements one way.
// Header only; nothing here holds state.
#pragma once

#include "engine/SceneObject.h"
#include "engine/UiElement.h"
#include "engine/UiWidgets.h"
#include "platform/Color.h"

#include <string_view>

namespace stardrift::sheet {

// A dark translucent panel over the live wallpaper, light type.
inline constexpr Color kSheet{0.07f, 0.08f, 0.13f, 0.84f};
inline constexpr Color kWindow{0.10f, 0.11f, 0.17f, 1.0f};
inline constexpr Color kTile{1.0f, 1.0f, 1.0f, 0.10f};
inline constexpr Color kRound{0.07f, 0.08f, 0.13f, 0.70f};
inline constexpr Color kAccent{0.36f, 0.62f, 1.0f, 1.0f};
inline constexpr Color kLabel{0.93f, 0.94f, 1.0f, 1.0f};
inline constexpr Color kTitle{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kDim{0.62f, 0.65f, 0.75f, 1.0f}; // a caption beside a control

// A child of parent named name: an element of size, its pivot at its centre, at position in the
// parent's space.
inline SceneObject& Element(SceneObject& parent, const char* name, UiVec2 size, UiVec2 position) {
    SceneObject& o = parent.AddChild(name);
    o.AddComponent<UiElement>(size, UiVec2{0.5f, 0.5f}, position);
    return o;
}

// A text on o, at size pixels, aligned and coloured.
inline UiText& Text(SceneObject& o, std::string_view text, float size, TextAnchor alignment,
                    Color color = kLabel) {
    UiText& t = o.AddComponent<UiText>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = alignment;
    t.color = color;
    return t;
}

} // namespace stardrift::sheet
