// ColorsScript: a script's commands on the colours window, as they fall due: taps and drags go
// through the demo's pointer router as a user's would, shots are set aside for the host to write
// after the frame, quit ends the run. The script language is the wallpaper's (Script.h); the
// commands that drive the wallpaper (host reports, sensors, clicks by name...) have nothing to
// act on here and are refused before the first frame. Drags follow ScriptExecutor's timing: a
// down when the line runs, a move per frame, the end and up at the first frame past its seconds.
#pragma once

#include "app/script/Script.h"
#include "engine/PointerRouter.h"
#include "platform/Result.h"

#include <array>
#include <string>
#include <vector>

namespace stardrift {

class ColorsScript {
public:
    // Ok when every command is one this window takes; else the first other one's line:
    // "script line N: colors takes tap, drag, shot and quit; found WORD".
    static Status Check(const std::vector<TimedCommand>& script);

    // script has passed Check; router must outlive this.
    ColorsScript(std::vector<TimedCommand> script, PointerRouter& router)
        : script_(std::move(script)), router_(router) {}

    // At the start of each frame at now (seconds since the start): moves the drags under way,
    // then runs every command due, in order, appending each shot's file to shots. Stops after a
    // quit. Failure: a drag beyond the pointers the router follows, with its line.
    Status RunDue(double now, std::vector<std::string>& shots);
    bool Quitting() const { return quit_; }
    // Every command has run and no drag is under way.
    bool Finished() const;
    // When the last command is due; 0 without any.
    double LastAt() const { return script_.empty() ? 0.0 : script_.back().at; }

private:
    struct Drag {
        bool active = false;
        DragCommand command;
        double start = 0.0;
    };
    // Router pointers 1 .. kDrags hold drags (pointer = slot + 1); a tap takes the one after.
    static constexpr std::size_t kDrags = PointerRouter::kMaxPointers - 1;

    void MoveDrags(double now);
    Status Run(const TimedCommand& command, double now, std::vector<std::string>& shots);

    std::vector<TimedCommand> script_;
    PointerRouter& router_;
    std::array<Drag, kDrags> drags_{};
    std::size_t next_ = 0;
    bool quit_ = false;
};

} // namespace stardrift
