// ScriptExecutor: see ScriptExecutor.h. One overload per command, chosen by std::visit, so a
// command added to Script.h does not build until it is run here.
#include "app/ScriptExecutor.h"

#include "platform/UiWidgets.h"
#include "scene/MoveCamera.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace stardrift {

// Carries out decoded commands one at a time: Execute picks the Run overload for the command's
// type, which acts on the app's sensors, touch, camera mover, channels or overlay widgets, or
// hands the report to the host. Names are looked up when the command runs; a failure is logged
// with its script line and comes back through Execute as false. Two things outlast a call: the
// quit flag, and a shake, which stays in force until EndFrame puts the earlier acceleration back.
ScriptExecutor::ScriptExecutor(App& app, ScriptHost& host, Log& log) : app_(app), host_(host), log_(log) {}

bool ScriptExecutor::Execute(const TimedCommand& command) {
    return std::visit([&](const auto& c) { return Run(c, command.line); }, command.command);
}

void ScriptExecutor::EndFrame() {
    // The count drops only when it is above zero, so a frame without a shake leaves the
    // acceleration alone. A shake sets it to 1, and the next EndFrame brings it to 0 and restores.
    if (shakeFrames_ > 0 && --shakeFrames_ == 0) {
        app_.OwnSensors().SetAcceleration(accelerationBeforeShake_);
    }
}

// The result is false so that a Run overload can log and give up in a single return statement.
bool ScriptExecutor::Fail(int line, const std::string& what) {
    HostLine(log_, "script line " + std::to_string(line) + ": " + what);
    return false;
}

SceneObject* ScriptExecutor::Element(const std::string& name, int line) {
    SceneObject* o = app_.GetOverlay().Find(name);
    if (!o) {
        Fail(line, "no element named \"" + name + "\"");
        return nullptr;
    }
    // Hidden is reported apart from missing, which tells a misspelt name from a command that comes
    // at a moment when the element is not shown.
    if (!o->ActiveInHierarchy()) {
        Fail(line, "\"" + name + "\" is hidden, so it cannot be used");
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

bool ScriptExecutor::Run(const ShakeCommand&, int) {
    // A second shake before EndFrame must not save the first one's -3.5 as the value to go back
    // to.
    if (shakeFrames_ == 0) {
        accelerationBeforeShake_ = app_.OwnSensors().Acceleration();
    }
    app_.OwnSensors().SetAcceleration({0.0f, -3.5f, 0.0f}); // well over the threshold, for one frame
    shakeFrames_ = 1;
    return true;
}

bool ScriptExecutor::Run(const TouchCommand& c, int) {
    app_.Touch().Press(0, c.x, c.y); // down, move, or where it lifts
    // The release has to follow the Press above: Press carries the lifting point, while Release
    // takes no position.
    if (c.phase == TouchPhase::Up) {
        app_.Touch().Release(0);
    }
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

bool ScriptExecutor::Run(const RaiseCommand& c, int line) {
    const AppChannels::Found ch = app_.Channels().Find(c.channel);
    // The range test comes before the casts below, because converting a double that does not fit
    // an int32 is undefined. 2.5 and 3e9 both count as not whole.
    const bool whole = c.value && *c.value == std::floor(*c.value) &&
                       *c.value >= std::numeric_limits<std::int32_t>::min() &&
                       *c.value <= std::numeric_limits<std::int32_t>::max();
    // The branches pair the kind of channel found with the kind of value given. An integer channel
    // given 2.5, or no value, matches none of the raising branches and ends in the last one, which
    // says what the channel takes.
    if (ch.none && !c.value) {
        ch.none->Raise();
    } else if (ch.integer && whole) {
        ch.integer->Raise(static_cast<std::int32_t>(*c.value));
    } else if (ch.real && c.value) {
        // A real channel takes whole numbers too, narrowed to float.
        ch.real->Raise(static_cast<float>(*c.value));
    } else if (!ch.none && !ch.integer && !ch.real) {
        return Fail(line, "no channel named \"" + c.channel + "\"");
    } else {
        return Fail(line, "channel \"" + c.channel + "\" takes " +
                              (ch.none      ? "no value"
                               : ch.integer ? "a whole number"
                                            : "a number"));
    }
    return true;
}

bool ScriptExecutor::Run(const ClickCommand& c, int line) {
    SceneObject* o = Element(c.element, line);
    if (!o) {
        return false;
    }
    if (auto* b = o->GetComponent<UiButton>()) {
        b->Click();
        return true;
    }
    return Fail(line, "\"" + c.element + "\" is not a button");
}

bool ScriptExecutor::Run(const SelectCommand& c, int line) {
    SceneObject* o = Element(c.element, line);
    if (!o) {
        return false;
    }
    auto* d = o->GetComponent<UiDropdown>();
    if (!d) {
        return Fail(line, "\"" + c.element + "\" is not a drop-down");
    }
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // With three options 0 to 2 pass and 3 is refused; an empty list refuses every index.
    if (c.index < 0 || static_cast<std::size_t>(c.index) >= d->options.size()) {
        return Fail(line, "\"" + c.element + "\" has options 0.." +
                              std::to_string(int(d->options.size()) - 1) + ", not " +
                              std::to_string(c.index));
    }
    d->SetValue(static_cast<std::int32_t>(c.index));
    return true;
}

bool ScriptExecutor::Run(const ToggleCommand& c, int line) {
    SceneObject* o = Element(c.element, line);
    if (!o) {
        return false;
    }
    if (auto* t = o->GetComponent<UiToggle>()) {
        t->SetIsOn(c.on);
        return true;
    }
    return Fail(line, "\"" + c.element + "\" is not a toggle");
}

bool ScriptExecutor::Run(const SlideCommand& c, int line) {
    SceneObject* o = Element(c.element, line);
    if (!o) {
        return false;
    }
    if (auto* s = o->GetComponent<UiSlider>()) {
        s->SetValue(c.value);
        return true;
    }
    return Fail(line, "\"" + c.element + "\" is not a slider");
}

bool ScriptExecutor::Run(const ShotCommand&, int) {
    return true;
} // the host writes it after the frame

bool ScriptExecutor::Run(const QuitCommand&, int) {
    // Only the flag is set: the host learns of it through Quitting, and the result is true because
    // a quit is not a failure.
    quit_ = true;
    return true;
}

} // namespace stardrift
