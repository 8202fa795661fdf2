// Script: the timed commands a host can be driven by, one per line: "at SECONDS COMMAND ARGS...",
// '#' starting a comment. Parsing decodes every line into a typed command before anything runs,
// so a bad line stops the run before the first frame with its line number and what was expected,
// and whoever runs the commands never reads a word again. Names (elements, channels) need the
// assembled scene: ScriptExecutor::Check judges them, also before the first frame. Knows no host:
// what runs the commands is ScriptExecutor's business.
#pragma once

#include "platform/Math.h"
#include "platform/Result.h"
#include "platform/WallpaperHost.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stardrift {

// screen W H: the screen size the scene sees, whole pixels from 1 to 16384.
struct ScreenCommand {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenCommand&) const = default;
};

// host screen Unlocked|LockedAndOn|LockedAndOff|LockedAndAOD: what the wallpaper host reports.
struct HostScreenCommand {
    ScreenStatus status = ScreenStatus::Unlocked;
    bool operator==(const HostScreenCommand&) const = default;
};

// host activity|preview|dark true|false: one of the host's yes-or-no reports.
enum class HostFlag { Activity, Preview, Dark };
struct HostFlagCommand {
    HostFlag flag = HostFlag::Activity;
    bool on = false;
    bool operator==(const HostFlagCommand&) const = default;
};

// gyro X Y Z: the rotation rate in rad/s.
struct GyroCommand {
    Vec3 rate;
    bool operator==(const GyroCommand&) const = default;
};

// accel X Y Z: the acceleration in g.
struct AccelCommand {
    Vec3 acceleration;
    bool operator==(const AccelCommand&) const = default;
};

// shake: one frame of a shake well over the threshold.
struct ShakeCommand {
    bool operator==(const ShakeCommand&) const = default;
};

// touch down|move|up X Y: the finger at X Y in pixels; up lifts it there.
enum class TouchPhase { Down, Move, Up };
struct TouchCommand {
    TouchPhase phase = TouchPhase::Down;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const TouchCommand&) const = default;
};

// tap X Y: a pointer goes down and up at X Y through the overlay's pointer router, as a user's
// tap: on a widget it does what the widget does, on nothing it is a finger. Pixels with the
// origin at the top left (as --list-names prints), 0 or more.
struct TapCommand {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const TapCommand&) const = default;
};

// drag X1 Y1 X2 Y2 SECONDS: a pointer of the router goes down at X1 Y1 when the line runs; at
// each later frame it moves to where a steady drag is due at that frame's time, and at the first
// frame at or after SECONDS it moves to X2 Y2 and goes up: a down, a move per frame that passes,
// an up, which comes at least one frame after the down (also for SECONDS 0). Pixels as for tap;
// SECONDS from 0 to kLongestDragSeconds.
inline constexpr double kLongestDragSeconds = 60.0;
struct DragCommand {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    double seconds = 0.0;
    bool operator==(const DragCommand&) const = default;
};

// swipe left|right: the camera moves to the neighbouring path.
enum class SwipeDirection { Left, Right };
struct SwipeCommand {
    SwipeDirection direction = SwipeDirection::Left;
    bool operator==(const SwipeCommand&) const = default;
};

// clock +SECONDS (or -SECONDS): the wall clock jumps by seconds, at most a year (31536000) either way.
struct ClockCommand {
    double seconds = 0.0;
    bool operator==(const ClockCommand&) const = default;
};

// raise CHANNEL [VALUE]: the channel's kind (none, whole number, number) is known only to the
// scene, so whether value fits is decided when the command runs.
struct RaiseCommand {
    std::string channel;
    std::optional<double> value; // finite and within float range when present
    bool operator==(const RaiseCommand&) const = default;
};

// click NAME: the named button is clicked.
struct ClickCommand {
    std::string element;
    bool operator==(const ClickCommand&) const = default;
};

// select NAME INDEX: the named drop-down takes option index (its range is the drop-down's).
struct SelectCommand {
    std::string element;
    int index = 0;
    bool operator==(const SelectCommand&) const = default;
};

// toggle NAME on|off
struct ToggleCommand {
    std::string element;
    bool on = false;
    bool operator==(const ToggleCommand&) const = default;
};

// slide NAME VALUE
struct SlideCommand {
    std::string element;
    float value = 0.0f;
    bool operator==(const SlideCommand&) const = default;
};

// shot FILE.png: a file name without a directory, of at most 255 bytes and without control
// characters; the host decides where it goes.
struct ShotCommand {
    std::string file;
    bool operator==(const ShotCommand&) const = default;
};

// quit: the run ends before the frame it is due in.
struct QuitCommand {
    bool operator==(const QuitCommand&) const = default;
};

using ScriptCommand =
    std::variant<ScreenCommand, HostScreenCommand, HostFlagCommand, GyroCommand, AccelCommand, ShakeCommand,
                 TouchCommand, TapCommand, DragCommand, SwipeCommand, ClockCommand, RaiseCommand,
                 ClickCommand, SelectCommand, ToggleCommand, SlideCommand, ShotCommand, QuitCommand>;

struct TimedCommand {
    double at = 0.0; // seconds of simulated time since the start
    int line = 0;    // 1-based, for messages
    ScriptCommand command;
};

// The commands sorted by time (lines of equal time keep their order), or the first bad line's
// error "line N: <what was found>; expected <what>".
Result<std::vector<TimedCommand>> ParseScript(std::string_view text);

} // namespace stardrift
