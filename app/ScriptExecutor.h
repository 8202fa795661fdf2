// ScriptExecutor: runs a parsed script's commands on the assembled App as they fall due. What a
// script drives outside the app, the wallpaper host's reports and the wall clock, goes through
// ScriptHost, which each host that takes scripts gives. Commands arrive decoded (Script.h); this
// checks only what needs the scene: element and channel names, and ranges the scene sets.
// Shots are not taken here: the host writes them after the frame they are due in.
#pragma once

#include "app/App.h"
#include "app/Script.h"
#include "platform/Log.h"

#include <string>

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

    // Runs one command now; a shot does nothing. False after logging "script line N: WHY" when the
    // scene cannot take it (no such name, a hidden element, an index or value it does not offer):
    // the run should stop there.
    bool Execute(const TimedCommand& command);
    // After every frame: a scripted shake lasts one frame.
    void EndFrame();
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
    bool Run(const SwipeCommand& c, int line);
    bool Run(const ClockCommand& c, int line);
    bool Run(const RaiseCommand& c, int line);
    bool Run(const ClickCommand& c, int line);
    bool Run(const SelectCommand& c, int line);
    bool Run(const ToggleCommand& c, int line);
    bool Run(const SlideCommand& c, int line);
    bool Run(const ShotCommand& c, int line);
    bool Run(const QuitCommand& c, int line);

    // The named overlay element, if it exists and is shown; else null after logging why.
    SceneObject* Element(const std::string& name, int line);
    bool Fail(int line, const std::string& what);

    App& app_;
    ScriptHost& host_;
    Log& log_;
    bool quit_ = false;
    int shakeFrames_ = 0; // frames left of a scripted shake
    Vec3 accelerationBeforeShake_{0.0f, -1.0f, 0.0f};
};

} // namespace stardrift
