// ScriptExecutor: see ScriptExecutor.h. One overload per command, chosen by std::visit, so a
// command added to Script.h does not build until it is run here.
#include "app/script/ScriptExecutor.h"

#include "app/Echo.h"
#include "engine/UiWidgets.h"
#include "scene/MoveCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace stardrift {

ScriptExecutor::ScriptExecutor(App& app, ScriptHost& host, Log& log) : app_(app), host_(host), log_(log) {}

// The variant's type picks the Run overload. False means that the command could not be carried out
// and that Fail has already logged why.
bool ScriptExecutor::Execute(const TimedCommand& command) {
    return std::visit([&](const auto& c) { return Run(c, command.line); }, command.command);
}

// Has to come before the frame's commands: a drag started by one of them takes now_ as its start,
// and its first move or its end comes with the next call.
void ScriptExecutor::BeginFrame(double now) {
    now_ = now;
    for (Drag& d : drags_) {
        if (!d.active) {
            continue;
        }
        const DragCommand& c = d.command;
        const double elapsed = now - d.start;
        // The small tolerance lets a drag end on the frame meant for it when added-up frame times
        // fall a rounding error short. A drag of 0 seconds also ends here, which keeps the
        // division below from dividing by zero.
        if (elapsed >= c.seconds - 1e-9) {
            d.active = false;
            app_.Pointer().Up(d.pointer, c.x2, c.y2);
            continue;
        }
        // The share of the way covered so far: a drag from x 100 to 300 over 2 seconds is at t
        // 0.25 after half a second, so at x 150.
        const auto t = static_cast<float>(elapsed / c.seconds);
        app_.Pointer().Move(d.pointer, c.x1 + t * (c.x2 - c.x1), c.y1 + t * (c.y2 - c.y1));
    }
}

bool ScriptExecutor::Dragging() const {
    return std::any_of(drags_.begin(), drags_.end(), [](const Drag& d) { return d.active; });
}

// Gives the lowest number from 1 up that no active drag holds, or nothing when all are held. An
// ended drag keeps its old number in its slot, which is why active is tested too.
std::optional<int> ScriptExecutor::FreePointer() const {
    for (int pointer = 1; pointer <= static_cast<int>(drags_.size()); ++pointer) {
        if (std::none_of(drags_.begin(), drags_.end(),
                         [pointer](const Drag& d) { return d.active && d.pointer == pointer; })) {
            return pointer;
        }
    }
    return std::nullopt;
}

// Puts back the acceleration from before a shake. Run sets the count to 1, so the frame that ran
// the shake sees it and the end of that frame undoes it; without a shake nothing is touched.
void ScriptExecutor::EndFrame() {
    if (shakeFrames_ > 0 && --shakeFrames_ == 0) {
        app_.OwnSensors().SetAcceleration(accelerationBeforeShake_);
    }
}

// Returns false so that a caller can log and give up in one statement.
bool ScriptExecutor::Fail(int line, const std::string& what) {
    HostLine(log_, "script line " + std::to_string(line) + ": " + what);
    return false;
}

// Stops at the first command that does not fit, in the order of the vector. After ParseScript that
// is order of time, so the line named need not be the lowest bad one in the file.
bool ScriptExecutor::Check(const std::vector<TimedCommand>& script) {
    for (const TimedCommand& t : script) {
        const auto why = std::visit([this](const auto& c) { return Unfit(c); }, t.command);
        if (why) {
            return Fail(t.line, *why);
        }
    }
    return true;
}

// Returns the reason for refusing, or nothing when the element fits. Whether the element is shown
// is not judged here, since that can change before the command is due; Element looks at it when
// the command runs.
std::optional<std::string> ScriptExecutor::UnfitElement(const std::string& name, ElementKind kind,
                                                        std::string_view command) const {
    const SceneObject* o = app_.GetOverlay().Find(name);
    if (!o) {
        return "no element named " + Echoed(name) +
               "; expected a name that stardrift headless --list-names prints";
    }
    const ElementKind found = KindOf(*o);
    if (found != kind) {
        return "\"" + name + "\" is " + KindWithArticle(found) + "; expected " + KindWithArticle(kind) +
               " for " + std::string(command);
    }
    return std::nullopt;
}

std::optional<std::string> ScriptExecutor::Unfit(const ClickCommand& c) const {
    return UnfitElement(c.element, ElementKind::Button, "click");
}

std::optional<std::string> ScriptExecutor::Unfit(const ToggleCommand& c) const {
    return UnfitElement(c.element, ElementKind::Toggle, "toggle");
}

std::optional<std::string> ScriptExecutor::Unfit(const SlideCommand& c) const {
    return UnfitElement(c.element, ElementKind::Slider, "slide");
}

// The order matters: once UnfitElement has found nothing wrong, the element exists and carries a
// UiDropdown, so the lookup below can be dereferenced.
std::optional<std::string> ScriptExecutor::Unfit(const SelectCommand& c) const {
    if (auto why = UnfitElement(c.element, ElementKind::Dropdown, "select")) {
        return why;
    }
    // The options are fixed once the overlay is built (the star sets are loaded by then).
    const std::size_t options = app_.GetOverlay().Find(c.element)->GetComponent<UiDropdown>()->options.size();
    // Handled apart because the range in the next message would read "0..-1".
    if (options == 0) {
        return "\"" + c.element + "\" has no options to select";
    }
    if (c.index < 0 || static_cast<std::size_t>(c.index) >= options) {
        return "\"" + c.element + "\" has options 0.." + std::to_string(int(options) - 1) + ", not " +
               std::to_string(c.index);
    }
    return std::nullopt;
}

// At least one of Found's three pointers is set for a known channel, and which one it is tells the
// kind; with none set the name is unknown.
std::optional<std::string> ScriptExecutor::Unfit(const RaiseCommand& c) const {
    const AppChannels::Found ch = app_.Channels().Find(c.channel);
    if (!ch.none && !ch.integer && !ch.real) {
        return "no channel named " + Echoed(c.channel) +
               "; expected a channel that stardrift headless --list-names prints";
    }
    // The limits are those of int32, to which Run converts the value: 2147483647 fits, 2147483648
    // and 2.5 do not.
    const bool whole = c.value && *c.value == std::floor(*c.value) &&
                       *c.value >= std::numeric_limits<std::int32_t>::min() &&
                       *c.value <= std::numeric_limits<std::int32_t>::max();
    // A channel without a value refuses one that is given, a whole-number channel needs one that
    // passed the test above, and a number channel needs any value at all.
    const bool fits = ch.none ? !c.value : ch.integer ? whole : c.value.has_value();
    if (!fits) {
        return "channel \"" + c.channel + "\" takes " +
               TakesText(ch.none      ? AppChannels::Takes::Nothing
                         : ch.integer ? AppChannels::Takes::WholeNumber
                                      : AppChannels::Takes::Number);
    }
    return std::nullopt;
}

// Repeats the Unfit test at run time, so what a non-null result promises does not depend on Check
// having been called: the element exists, is active and carries the widget the command needs. On
// null the reason is already logged, and the caller only has to return false.
template <typename C> SceneObject* ScriptExecutor::Element(const C& command, int line) {
    if (const auto why = Unfit(command)) {
        Fail(line, *why);
        return nullptr;
    }
    SceneObject* o = app_.GetOverlay().Find(command.element);
    if (!o->ActiveInHierarchy()) {
        Fail(line, "\"" + command.element + "\" is hidden, so it cannot be used");
        return nullptr;
    }
    return o;
}

bool ScriptExecutor::Run(const ScreenCommand& c, int) {
    app_.Ctx().screen = {c.width, c.height};
    return true;
}

bool ScriptExecutor::Run(const HostScreenCommand& c, int) {
    host_.ReportScreenStatus(c.status);
    return true;
}

bool ScriptExecutor::Run(const HostFlagCommand& c, int) {
    host_.ReportFlag(c.flag, c.on);
    return true;
}

bool ScriptExecutor::Run(const GyroCommand& c, int) {
    app_.OwnSensors().SetRotationRate(c.rate);
    return true;
}

bool ScriptExecutor::Run(const AccelCommand& c, int) {
    app_.OwnSensors().SetAcceleration(c.acceleration);
    return true;
}

// The old acceleration is saved only when no shake is pending. A second shake in the same frame
// would otherwise save the shake's own value, and EndFrame would put that back for good.
bool ScriptExecutor::Run(const ShakeCommand&, int) {
    if (shakeFrames_ == 0) {
        accelerationBeforeShake_ = app_.OwnSensors().Acceleration();
    }
    app_.OwnSensors().SetAcceleration({0.0f, -3.5f, 0.0f}); // well over the threshold, for one frame
    shakeFrames_ = 1;
    return true;
}

// Every phase presses at the given point first, so an up moves the finger to where it lifts before
// releasing it.
bool ScriptExecutor::Run(const TouchCommand& c, int) {
    app_.Touch().Press(0, c.x, c.y); // down, move, or where it lifts
    if (c.phase == TouchPhase::Up) {
        app_.Touch().Release(0);
    }
    return true;
}

// Down and up happen within this one call, on a pointer no active drag holds, so a tap in the
// middle of a drag leaves that drag's pointer alone.
bool ScriptExecutor::Run(const TapCommand& c, int) {
    // With every drag pointer held, the one past them: a tap is over before a drag could want it.
    const int pointer = FreePointer().value_or(static_cast<int>(drags_.size()) + 1);
    app_.Pointer().Down(pointer, c.x, c.y);
    app_.Pointer().Up(pointer, c.x, c.y);
    return true;
}

// Active drags hold different pointers, and there are as many pointer numbers as slots. A free
// pointer therefore means a free slot, and the search below cannot come back empty-handed.
bool ScriptExecutor::Run(const DragCommand& c, int line) {
    const std::optional<int> pointer = FreePointer();
    if (!pointer) {
        return Fail(line, "more than " + std::to_string(drags_.size()) +
                              " drags at once; expected each to end before one more starts");
    }
    Drag& d = *std::find_if(drags_.begin(), drags_.end(), [](const Drag& s) { return !s.active; });
    d = Drag{true, *pointer, c, now_};
    app_.Pointer().Down(*pointer, c.x1, c.y1);
    return true;
}

bool ScriptExecutor::Run(const SwipeCommand& c, int) {
    c.direction == SwipeDirection::Left ? app_.Mover().MoveLeft() : app_.Mover().MoveRight();
    return true;
}

bool ScriptExecutor::Run(const ClockCommand& c, int) {
    host_.AdvanceClock(c.seconds);
    return true;
}

// Once Unfit has passed, a whole-number or number channel is sure to have a value, so reading it
// below is valid, and the conversion to int32 is in range.
bool ScriptExecutor::Run(const RaiseCommand& c, int line) {
    if (const auto why = Unfit(c)) {
        return Fail(line, *why);
    }
    const AppChannels::Found ch = app_.Channels().Find(c.channel);
    if (ch.none) {
        ch.none->Raise();
    } else if (ch.integer) {
        ch.integer->Raise(static_cast<std::int32_t>(*c.value));
    } else {
        ch.real->Raise(static_cast<float>(*c.value));
    }
    return true;
}

// Element has made sure through KindOf that the button is there, so its component is used without
// a null test. The select, toggle and slide commands rely on the same.
bool ScriptExecutor::Run(const ClickCommand& c, int line) {
    SceneObject* o = Element(c, line);
    if (o) {
        o->GetComponent<UiButton>()->Click();
    }
    return o != nullptr;
}

bool ScriptExecutor::Run(const SelectCommand& c, int line) {
    SceneObject* o = Element(c, line);
    if (o) {
        o->GetComponent<UiDropdown>()->SetValue(static_cast<std::int32_t>(c.index));
    }
    return o != nullptr;
}

bool ScriptExecutor::Run(const ToggleCommand& c, int line) {
    SceneObject* o = Element(c, line);
    if (o) {
        o->GetComponent<UiToggle>()->SetIsOn(c.on);
    }
    return o != nullptr;
}

bool ScriptExecutor::Run(const SlideCommand& c, int line) {
    SceneObject* o = Element(c, line);
    if (o) {
        o->GetComponent<UiSlider>()->SetValue(c.value);
    }
    return o != nullptr;
}

bool ScriptExecutor::Run(const ShotCommand&, int) {
    return true;
} // the host writes it after the frame

// Only raises the flag. Execute does not look at it, so whoever runs the commands has to stop; a
// command passed in afterwards would still run.
bool ScriptExecutor::Run(const QuitCommand&, int) {
    quit_ = true;
    return true;
}

} // namespace stardrift
