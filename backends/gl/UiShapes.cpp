// UiShapes: see UiShapes.h. One element gives its shapes in a fixed order: its image (or button
// face), its mesh graphic, its widget, its text; a mask then clips its children.
#include "backends/gl/UiShapes.h"

#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace stardrift {
namespace {

// Flattens the active UI tree into shapes_, which is cleared and refilled on each walk. Walk first
// sets the frame's state (pointer_, screen_, scale_, step_), which Visit, Emit, Add and KnobPlace
// then read. Visit goes down the tree, hands each element to Emit and brackets a mask's children
// with clip shapes. Shapes point at strings, meshes and widgets instead of copying them, so the
// list is good only while those live and stay put. The knobs' places are what carries over from
// one walk to the next.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet get size 0, not a negative one: x spans 0 to 10 and 20 to 30
    // give x0 = 20, x1 = 10, width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The chrome's text size in canvas units: a little under the body size.
constexpr float kNoticeUnits = 38.0f;
// Needs static lifetime, as the back button's shape keeps a pointer to it after EmitChrome
// returns.
const std::string kBackLabel = "Back";

// A range of 10 to 30 with the value 15 gives 5 / 20 = 0.25. An empty or reversed range gives 0
// and is never divided by.
float Fraction(const UiSlider& slider) {
    const float span = slider.MaxValue() - slider.MinValue();
    return span > 0.0f ? std::clamp((slider.Value() - slider.MinValue()) / span, 0.0f, 1.0f) : 0.0f;
}

} // namespace

void UiShapes::Walk(SceneObject& root, const OverlayLayer* labels, ScreenSize screen, double time,
                    const PointerRouter* pointer, const HostChrome* chrome) {
    shapes_.clear();
    pointer_ = pointer;
    screen_ = screen;
    scale_ = CanvasScale(root, screen);
    // The first walk, or a clock that stood still or ran back, gives a step of 0, so the knobs
    // hold their places.
    step_ = walked_ && time > lastTime_ ? static_cast<float>(time - lastTime_) : 0.0f;
    lastTime_ = time;
    walked_ = true;
    const ScreenRect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    Visit(root, whole);
    if (pointer != nullptr) {
        // Comes after the whole tree, when every clip has been popped, so no mask around the
        // dropdown cuts its list.
        EmitDropdownList(pointer->OpenList());
    }
    labelsBegin_ = shapes_.size();
    for (std::size_t i = 0; labels != nullptr && i < labels->LabelCount(); ++i) {
        const OverlayLabel& label = labels->LabelAt(i);
        const OverlayRect& r = label.rect;
        UiShape& s = Add(UiShapeKind::Text, nullptr, {r.x, r.y, r.width, r.height});
        s.text = &label.text;
        s.color = label.style.textColor;
        // A label's size is already in pixels; 0 asks for the host's default, the body size.
        s.textSize = label.style.fontSize > 0 ? static_cast<float>(label.style.fontSize) : 40.0f * scale_;
        s.alignment = label.style.alignment;
    }
    if (chrome != nullptr) {
        EmitChrome(*chrome);
    }
}

// Leaves the knobs' clock alone: the next Walk steps by the whole time since the last Walk.
void UiShapes::WalkChrome(const SceneObject& root, ScreenSize screen, const HostChrome& chrome) {
    shapes_.clear();
    pointer_ = nullptr;
    screen_ = screen;
    scale_ = CanvasScale(root, screen);
    labelsBegin_ = 0;
    EmitChrome(chrome);
}

void UiShapes::EmitChrome(const HostChrome& chrome) {
    if (chrome.notice != nullptr && !chrome.notice->empty() && chrome.noticeAlpha > 0.0f) {
        UiShape& s = Add(UiShapeKind::Notice, nullptr, NoticeBand(screen_, scale_));
        s.text = chrome.notice;
        s.color = {1.0f, 1.0f, 1.0f, std::clamp(chrome.noticeAlpha, 0.0f, 1.0f)};
        s.textSize = kNoticeUnits * scale_;
        s.alignment = TextAnchor::MiddleCenter;
    }
    if (chrome.backButton) {
        UiShape& s = Add(UiShapeKind::BackButton, nullptr, BackButtonRect(screen_, scale_));
        s.text = &kBackLabel;
        s.textSize = kNoticeUnits * scale_;
        s.alignment = TextAnchor::MiddleLeft;
        // Add leaves pressed false for a shape without a scene object, so the state comes from the
        // host.
        s.pressed = chrome.backPressed;
    }
}

// The reference points into shapes_, and the next Add may move that storage. Fill in one shape
// before adding another.
UiShape& UiShapes::Add(UiShapeKind kind, const SceneObject* object, const ScreenRect& rect) {
    UiShape& s = shapes_.emplace_back();
    s.kind = kind;
    s.object = object;
    s.rect = rect;
    s.scale = scale_;
    const bool presses =
        kind == UiShapeKind::Button || kind == UiShapeKind::Toggle || kind == UiShapeKind::Dropdown;
    s.pressed = presses && pointer_ != nullptr && object != nullptr && pointer_->IsPressed(*object);
    return s;
}

// An object that is no UiElement adds no shape, but its children are still visited, under the same
// clip.
void UiShapes::Visit(SceneObject& object, const ScreenRect& clip) {
    if (!object.ActiveSelf() || object.IsDestroyed()) {
        return;
    }
    const bool isElement = object.GetComponent<UiElement>() != nullptr;
    const ScreenRect rect = isElement ? ScreenRectOf(object, screen_) : ScreenRect{};
    if (isElement) {
        Emit(object, rect);
    }
    const UiMask* mask = object.GetComponent<UiMask>();
    const bool clips = isElement && mask != nullptr && mask->MaskEnabled();
    // Cutting against the enclosing clip means a nested mask can only shrink the visible area: 0
    // to 100 outside and 50 to 150 inside leave 50 to 100.
    const ScreenRect inner = clips ? Intersect(clip, rect) : clip;
    if (clips) {
        Add(UiShapeKind::PushClip, &object, inner);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Visit(object.Child(i), inner);
    }
    if (clips) {
        // The pop carries the outer clip, the one in force again from here on.
        Add(UiShapeKind::PopClip, &object, clip);
    }
}

// An image shuts out the mesh graphic, but the tests after them are independent, so one object can
// add several shapes with the same rect.
void UiShapes::Emit(SceneObject& object, const ScreenRect& rect) {
    if (UiImage* image = object.GetComponent<UiImage>()) {
        UiShape& s =
            Add(object.GetComponent<UiButton>() ? UiShapeKind::Button : UiShapeKind::Image, &object, rect);
        s.color = image->GetColor();
        s.value = image->FillAmount();
        s.fill = image->fillMethod;
    } else if (UiGraphic* graphic = object.GetComponent<UiGraphic>()) {
        // Must run before the mesh is handed to the shape, which would otherwise show outdated
        // triangles.
        graphic->Rebuild();
        const UiVec2 pivot = graphic->Pivot();
        UiShape& s = Add(UiShapeKind::Mesh, &object, rect);
        s.mesh = &graphic->Mesh();
        s.color = graphic->GetColor();
        s.meshX = rect.x + pivot.x * rect.width;
        // The pivot's y counts from the bottom and the screen's from the top, hence the flip: y
        // 100, height 40 and pivot 0.25 give 100 + 0.75 * 40 = 130.
        s.meshY = rect.y + (1.0f - pivot.y) * rect.height;
    }
    if (const UiSlider* slider = object.GetComponent<UiSlider>()) {
        UiShape& s = Add(UiShapeKind::Slider, &object, rect);
        s.value = Fraction(*slider);
        s.steps =
            slider->WholeNumbers() ? static_cast<std::int32_t>(slider->MaxValue() - slider->MinValue()) : 0;
    }
    if (const UiToggle* toggle = object.GetComponent<UiToggle>()) {
        Add(UiShapeKind::Toggle, &object, rect).value = KnobPlace(object, *toggle);
    }
    if (const UiDropdown* dropdown = object.GetComponent<UiDropdown>()) {
        UiShape& s = Add(UiShapeKind::Dropdown, &object, rect);
        s.dropdown = dropdown;
        const std::int32_t i = dropdown->Value();
        // The sign is tested before the cast, since -1 would turn into a huge index. A value
        // outside the options gives a null text.
        s.text = i >= 0 && static_cast<std::size_t>(i) < dropdown->options.size() ? &dropdown->options[i]
                                                                                  : nullptr;
    }
    if (const UiText* text = object.GetComponent<UiText>()) {
        UiShape& s = Add(UiShapeKind::Text, &object, rect);
        s.text = &text->Text();
        s.textSize = text->fontSize * scale_;
        s.alignment = text->alignment;
        s.color = text->color;
    }
}

// The knob follows the animator's last trigger when there is one (that is what the toggle's
// animation plays), else the toggle's own state; the first sight of a toggle shows it at rest.
float UiShapes::KnobPlace(const SceneObject& object, const UiToggle& toggle) {
    const UiAnimator* animator = object.GetComponent<UiAnimator>();
    // Once a trigger has fired, any name other than "On" counts as off.
    const bool on =
        animator != nullptr && animator->TriggerCount() > 0 ? animator->LastTrigger() == "On" : toggle.IsOn();
    const float target = on ? 1.0f : 0.0f;
    auto it = std::find_if(knobs_.begin(), knobs_.end(), [&](const Knob& k) { return k.toggle == &toggle; });
    if (it == knobs_.end()) {
        knobs_.push_back({&toggle, target});
        it = knobs_.end() - 1;
    }
    // A full crossing is a distance of 1, so a step of 0.045 s moves the knob by 0.045 / 0.18 =
    // 0.25. The clamp to target below stops it from overshooting, and a change halfway turns it
    // back from where it is.
    const float move = step_ / static_cast<float>(kToggleSeconds);
    it->place = it->place < target ? std::min(target, it->place + move) : std::max(target, it->place - move);
    return it->place;
}

void UiShapes::EmitDropdownList(const DropdownListView& open) {
    // Written as a negated comparison so that a NaN height is turned away along with zero and
    // negative ones.
    if (!open.Open() || !(open.optionHeight > 0.0f)) {
        return;
    }
    const UiDropdown* dropdown = open.dropdown->GetComponent<UiDropdown>();
    if (dropdown == nullptr || dropdown->options.empty()) {
        return;
    }
    UiShape& s = Add(UiShapeKind::DropdownList, open.dropdown, open.area);
    s.dropdown = dropdown;
    s.optionHeight = open.optionHeight;
    s.scroll = std::isfinite(open.scroll) ? open.scroll : 0.0f;
}

} // namespace stardrift
