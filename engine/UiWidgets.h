// The UI widgets: drop-down, slider, toggle, button, image, text label, animation triggers and
// clipping mask, as components on UI elements. They hold state and notifications only; a
// backend draws them and turns the user's edits into the notifying setters.
//
// | setter                          | value stored            | change notification           |
// |---------------------------------|-------------------------|-------------------------------|
// | SetValue / SetIsOn (a user edit)| after the widget's rule | only when the stored value    |
// |                                 | (clamp, whole numbers)  | changed, with the new value   |
// | ...WithoutNotify (a stored      | after the same rule     | never                         |
// | value shown)                    |                         |                               |
//
// Invariant: a widget's notification runs its bound subscribers first, then its run-time
// listeners, each in the order they were added (UiEvent).
#pragma once

#include "engine/Component.h"
#include "engine/UiMesh.h"
#include "engine/UiOverlay.h"
#include "platform/Color.h"
#include "platform/Notification.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stardrift {

class SceneObject;
class UiDropdown;
class UiSlider;
class UiToggle;
class UiButton;

// A widget's notification. Two kinds of subscriber:
//  - bound (Bind): where the scene is assembled; lives as long as the returned connection;
//  - run-time (AddListener): added by components; lives until RemoveAllListeners, which
//    leaves the bound ones alone.
// Only the owning widget invokes it.
template <typename... Args> class UiEvent {
public:
    using Function = typename Notification<Args...>::Function;

    [[nodiscard]] Connection Bind(Function fn) { return bound_.Connect(std::move(fn)); }
    void AddListener(Function fn) { runtime_.push_back(listeners_.Connect(std::move(fn))); }
    // Safe during a delivery: listeners not reached yet are not called.
    void RemoveAllListeners() { runtime_.clear(); }

    std::size_t BoundCount() const { return bound_.Count(); }
    std::size_t ListenerCount() const { return listeners_.Count(); }

private:
    friend class UiDropdown;
    friend class UiSlider;
    friend class UiToggle;
    friend class UiButton;

    void Invoke(Args... args) const {
        bound_.Emit(args...);
        listeners_.Emit(args...);
    }

    Notification<Args...> bound_;
    Notification<Args...> listeners_;
    std::vector<Connection> runtime_;
};

// A drop-down: labelled options and a selection index.
class UiDropdown : public Component {
public:
    std::vector<std::string> options;

    std::int32_t Value() const { return value_; }
    // The index is clamped to the options when there are any; with none it is kept as given.
    void SetValue(std::int32_t index) { Set(index, true); }
    void SetValueWithoutNotify(std::int32_t index) { Set(index, false); }
    UiEvent<std::int32_t>& OnValueChanged() { return onValueChanged_; }

    // Whether its list of options is open. Opened and closed by the pointer router (which says
    // where the list is); hiding the drop-down closes it, so it never comes back by itself.
    bool ListOpen() const { return listOpen_; }
    void SetListOpen(bool open) { listOpen_ = open; }

protected:
    void OnDisable() override { listOpen_ = false; }

private:
    void Set(std::int32_t index, bool notify);
    std::int32_t value_ = 0;
    bool listOpen_ = false;
    UiEvent<std::int32_t> onValueChanged_;
};

// Where the drop-down lists of the elements below it lie: an open list stays inside this element's
// rectangle (a settings panel's), so it never covers what lies beyond it, such as the panel's
// title and close button. Without one above it, a list stays on the screen. PointerRouter places
// the lists (DropdownListView).
class UiListArea : public Component {};

// A slider between a minimum and a maximum. The interactable flag is for the user's input and
// the panels' own loop guards; the setters work whatever it says.
class UiSlider : public Component {
public:
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // Sets the range (either order) and whole-number mode; the value is re-clamped silently.
    void SetRange(float min, float max, bool wholeNumbers = false);

    float Value() const { return value_; }
    // Clamped to the range and, in whole-number mode, rounded half to even. NaN is refused.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    UiEvent<float>& OnValueChanged() { return onValueChanged_; }

private:
    float Adjust(float value) const;
    void Set(float value, bool notify);
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    bool interactable_ = true;
    UiEvent<float> onValueChanged_;
};

class UiToggle : public Component {
public:
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    UiEvent<bool>& OnValueChanged() { return onValueChanged_; }

private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
    UiEvent<bool> onValueChanged_;
};

class UiButton : public Component {
public:
    // A press: notifies the click subscribers.
    void Click() { onClick_.Invoke(); }
    UiEvent<>& OnClick() { return onClick_; }

private:
    UiEvent<> onClick_;
};

// How an image shows a fill amount below 1.
enum class UiFillMethod {
    Horizontal, // from the left edge
    Radial,     // a pie clockwise from twelve o'clock, as a dial shows progress
};

// An image: a quad over its element's rectangle in the tint colour, filled by fillAmount (from
// the left unless fillMethod says otherwise). Its first child object is what panels show and
// hide as a marker.
class UiImage : public UiGraphic {
public:
    UiFillMethod fillMethod = UiFillMethod::Horizontal; // for drawing; the mesh is the quad either way

    float FillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN is refused.
    void SetFillAmount(float amount);
    // The first child of the image's object, or null when it has none.
    SceneObject* FirstChild() const;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    float fillAmount_ = 1.0f;
};

// A text label drawn in its element's rectangle. fontSize is in canvas units, so the type scales
// with the overlay.
class UiText : public Component {
public:
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MiddleLeft;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text) { text_.assign(text); }

private:
    std::string text_;
};

// Animation triggers. There are no clips here: the controller records what was asked of it,
// so a backend can draw the state and tests can read it.
class UiAnimator : public Component {
public:
    void SetTrigger(std::string_view name) {
        lastTrigger_.assign(name);
        ++triggerCount_;
    }
    // Empty until the first trigger.
    const std::string& LastTrigger() const { return lastTrigger_; }
    std::size_t TriggerCount() const { return triggerCount_; }

private:
    std::string lastTrigger_;
    std::size_t triggerCount_ = 0;
};

// A clipping mask: while switched on, the element's descendants are drawn only inside its
// rectangle.
class UiMask : public Component {
public:
    bool MaskEnabled() const { return maskEnabled_; }
    void SetMaskEnabled(bool on) { maskEnabled_ = on; }

private:
    bool maskEnabled_ = true;
};

} // namespace stardrift
