// ColorsScript: see ColorsScript.h.
#include "app/script/ColorsScript.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace stardrift {

namespace {

// The first word of each command, in ScriptCommand's order.
constexpr std::array<std::string_view, std::variant_size_v<ScriptCommand>> kWords{
    "screen", "host",  "host",  "gyro",  "accel",  "shake",  "touch", "tap",  "drag",
    "swipe",  "clock", "raise", "click", "select", "toggle", "slide", "shot", "quit"};

// Must match the branches of Run, whose last else treats whatever remains as quit.
bool Taken(const ScriptCommand& c) {
    return std::holds_alternative<TapCommand>(c) || std::holds_alternative<DragCommand>(c) ||
           std::holds_alternative<ShotCommand>(c) || std::holds_alternative<QuitCommand>(c);
}

} // namespace

Status ColorsScript::Check(const std::vector<TimedCommand>& script) {
    for (const TimedCommand& t : script) {
        if (!Taken(t.command)) {
            return Failure("script line " + std::to_string(t.line) +
                           ": colors takes tap, drag, shot and quit; found " +
                           std::string(kWords[t.command.index()]));
        }
    }
    return {};
}

bool ColorsScript::Finished() const {
    // A drag goes on after its script line has run, so an exhausted script is not enough.
    return next_ >= script_.size() &&
           std::none_of(drags_.begin(), drags_.end(), [](const Drag& d) { return d.active; });
}

void ColorsScript::MoveDrags(double now) {
    for (std::size_t i = 0; i < drags_.size(); ++i) {
        Drag& d = drags_[i];
        if (!d.active) {
            continue;
        }
        const DragCommand& c = d.command;
        // Slot i owns pointer i + 1 from Down to Up.
        const int pointer = static_cast<int>(i) + 1;
        const double elapsed = now - d.start;
        // The tolerance absorbs rounding in summed frame times. Requiring now to be past the start
        // keeps a drag of zero seconds from being released at the very time it was pressed.
        if (elapsed >= c.seconds - 1e-9 && now > d.start) {
            d.active = false;
            router_.Up(pointer, c.x2, c.y2);
            continue;
        }
        // Avoids dividing by zero. Half a second into a 2 second drag from x 100 to 300, t is 0.25
        // and x is 150.
        const auto t = c.seconds > 0.0 ? static_cast<float>(elapsed / c.seconds) : 0.0f;
        router_.Move(pointer, c.x1 + t * (c.x2 - c.x1), c.y1 + t * (c.y2 - c.y1));
    }
}

Status ColorsScript::RunDue(double now, std::vector<std::string>& shots) {
    // Runs before the due commands, so a drag ending now frees its slot for one that starts now.
    MoveDrags(now);
    while (!quit_ && next_ < script_.size() && script_[next_].at <= now + 1e-9) {
        // next_ advances before the command runs, so a failed command is not run again by a later
        // call. A quit ends the loop and leaves later commands unrun.
        if (Status ran = Run(script_[next_++], now, shots); !ran) {
            return ran;
        }
    }
    return {};
}

Status ColorsScript::Run(const TimedCommand& command, double now, std::vector<std::string>& shots) {
    const ScriptCommand& c = command.command;
    if (const auto* tap = std::get_if<TapCommand>(&c)) {
        // One above the drags' pointers, so a tap can happen during drags without disturbing them.
        const int pointer = static_cast<int>(kDrags) + 1;
        router_.Down(pointer, tap->x, tap->y);
        router_.Up(pointer, tap->x, tap->y);
    } else if (const auto* drag = std::get_if<DragCommand>(&c)) {
        const auto free = std::find_if(drags_.begin(), drags_.end(), [](const Drag& d) { return !d.active; });
        if (free == drags_.end()) {
            return Failure("script line " + std::to_string(command.line) + ": more than " +
                           std::to_string(kDrags) +
                           " drags at once; expected each to end before one more starts");
        }
        *free = Drag{true, *drag, now};
        // Only the press happens here; MoveDrags does the rest from the next call on.
        router_.Down(static_cast<int>(free - drags_.begin()) + 1, drag->x1, drag->y1);
    } else if (const auto* shot = std::get_if<ShotCommand>(&c)) {
        // Only hands the file name to the caller, in script order.
        shots.push_back(shot->file);
    } else {
        quit_ = true;
    }
    return {};
}

} // namespace stardrift
