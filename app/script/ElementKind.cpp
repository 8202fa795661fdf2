// ElementKind: see ElementKind.h.
#include "app/script/ElementKind.h"

#include "engine/SceneObject.h"
#include "engine/UiWidgets.h"

namespace stardrift {

// The image test comes last because a button carries a UiImage too: asked earlier, it would turn a
// button into "an image" and the script's click would be refused for it.
ElementKind KindOf(const SceneObject& o) {
    if (o.GetComponent<UiButton>()) {
        return ElementKind::Button;
    }
    if (o.GetComponent<UiDropdown>()) {
        return ElementKind::Dropdown;
    }
    if (o.GetComponent<UiSlider>()) {
        return ElementKind::Slider;
    }
    if (o.GetComponent<UiToggle>()) {
        return ElementKind::Toggle;
    }
    if (o.GetComponent<UiText>()) {
        return ElementKind::Text;
    }
    if (o.GetComponent<UiImage>()) {
        return ElementKind::Image;
    }
    return ElementKind::Group;
}

namespace {

// One row per ElementKind, holding both forms so that a message needs no rule for "a" or "an".
struct KindWords {
    const char* name;
    const char* withArticle;
};

// In the order of ElementKind.
constexpr KindWords kWords[] = {{"button", "a button"}, {"drop-down", "a drop-down"}, {"slider", "a slider"},
                                {"toggle", "a toggle"}, {"image", "an image"},        {"text", "a text"},
                                {"group", "a group"}};

} // namespace

// The enumerator's value is the row number and nothing checks it: Image is 4 and reads the fifth
// row, "image". A new kind needs its row at the same position.
const char* KindName(ElementKind kind) {
    return kWords[static_cast<int>(kind)].name;
}

const char* KindWithArticle(ElementKind kind) {
    return kWords[static_cast<int>(kind)].withArticle;
}

} // namespace stardrift
