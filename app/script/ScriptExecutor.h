// ScriptExecutor: runs a parsed script's commands on the assembled App as they fall due. What a
// script drives outside the app, the wallpaper host's reports and the wall clock, goes through
// ScriptHost, which each host that takes scripts gives. Commands arrive decoded (Script.h); this
// checks only what needs the scene: element and channel names, the kind of element a command
// needs, and ranges the scene sets. Check does that for the whole script before the first frame;
// whether an element is shown can only be known when its command runs.
// Taps and drags go through the app's pointer router, as a user's would; a drag spans frames, so
// the host calls BeginFrame each turn. Shots are not taken here: the host writes them after the
// frame they are due in.
#pragma once

#include "app/App.h"
#include "app/script/ElementKind.h"
#include "app/script/Script.h"
#include "platform/Log.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {

class SceneObject;

// The host's side of a script: what its wallpaper host reports, and its wall clock.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void ReportScreenStatus(ScreenStatus status) = 0;
    virtual void ReportFlag(HostFlag flag, bool on) = 0;
    // Moves the wall clock by seconds (either sign), not the frame clock.
    virtual void AdvanceClock(double seconds) = 0;
};

class ScriptExecutor {
public:
    // app, host and log must outlive this.
    ScriptExecutor(App& app, ScriptHost& host, Log& log);

    // Checks every command against the assembled app, before anything runs: each element and
    // channel exists, each element is of the kind its command needs (click a button, select a
    // drop-down, toggle a toggle, slide a slider), a select's index is among the drop-down's
    // options and a raise's value is what its channel takes. False after logging
    // "script line N: WHY" for the first command that fails: the run should not start.
    bool Check(const std::vector<TimedCommand>& script);
    // Runs one command now; a shot does nothing. False after logging "script line N: WHY" when the
    // scene cannot take it (what Check refuses, or an element hidden at this moment): the run
    // should stop there.
    bool Execute(const TimedCommand& command);
    // At the start of every turn of the host, before the commands due at now run: each drag under
    // way moves to where it is due at now, or, when its time is up, to its end and up. now is the
    // simulated seconds since the start; drags the commands then start begin at now.
    void BeginFrame(double now);
    // After every frame: a scripted shake lasts one frame.
    void EndFrame();
    // A drag is still under way: the run should not end before its up.
    bool Dragging() const;
    // A quit has run: the host draws no further frame.
    bool Quitting() const { return quit_; }

private:
    bool Run(const ScreenCommand& c, int line);
    bool Run(const HostScreenCommand& c, int line);
    bool Run(const HostFlagCommand& c, int line);
    bool Run(const GyroCommand& c, int line);
    bool Run(const AccelCommand& c, int line);
    bool Run(const ShakeCommand& c, int line);
    bool Run(const TouchCommand& c, int line);
    bool Run(const TapCommand& c, int line);
    bool Run(const DragCommand& c, int line);
    bool Run(const SwipeCommand& c, int line);
    bool Run(const ClockCommand& c, int line);
    bool Run(const RaiseCommand& c, int line);
    bool Run(const ClickCommand& c, int line);
    bool Run(const SelectCommand& c, int line);
    bool Run(const ToggleCommand& c, int line);
    bool Run(const SlideCommand& c, int line);
    bool Run(const ShotCommand& c, int line);
    bool Run(const QuitCommand& c, int line);

    // Why a command cannot be given to the scene at all, whatever is shown; nothing when it can.
    template <typename C> std::optional<std::string> Unfit(const C&) const { return std::nullopt; }
    std::optional<std::string> Unfit(const RaiseCommand& c) const;
    std::optional<std::string> Unfit(const ClickCommand& c) const;
    std::optional<std::string> Unfit(const SelectCommand& c) const;
    std::optional<std::string> Unfit(const ToggleCommand& c) const;
    std::optional<std::string> Unfit(const SlideCommand& c) const;
    std::optional<std::string> UnfitElement(const std::string& name, ElementKind kind,
                                            std::string_view command) const;

    // The named overlay element when command fits it and it is shown; else null after logging why.
    template <typename C> SceneObject* Element(const C& command, int line);
    bool Fail(int line, const std::string& what);

    App& app_;
    ScriptHost& host_;
    Log& log_;
    // A drag under way, on the router's pointer pointer (1 on: the touch command's finger is 0).
    struct Drag {
        bool active = false;
        int pointer = 0;
        DragCommand command;
        double start = 0.0;
    };
    // The lowest router pointer that no drag holds, or none.
    std::optional<int> FreePointer() const;

    std::array<Drag, PointerRouter::kMaxPointers - 1> drags_{};
    double now_ = 0.0; // of the current turn
    bool quit_ = false;
    int shakeFrames_ = 0; // frames left of a scripted shake
    Vec3 accelerationBeforeShake_{0.0f, -1.0f, 0.0f};
};

} // namespace stardrift
