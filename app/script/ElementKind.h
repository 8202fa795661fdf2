// ElementKind: what an overlay element is to a script, read off the widget it carries, so the
// command check and the name list agree on the word. Knows no commands.
#pragma once

namespace stardrift {

class SceneObject;

// Group: an element that carries no widget a script reaches (a panel, a row, a window).
enum class ElementKind { Button, Dropdown, Slider, Toggle, Image, Text, Group };

// By the first widget found in this order: button, drop-down, slider, toggle, text, image (a
// button carries an image too).
ElementKind KindOf(const SceneObject& element);
// "button", "drop-down", "slider", "toggle", "image", "text" or "group".
const char* KindName(ElementKind kind);
// The same with its article: "a button", "an image".
const char* KindWithArticle(ElementKind kind);

} // namespace stardrift
