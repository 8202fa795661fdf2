// Script: the headless host's timed commands, one per line: "at SECONDS COMMAND ARGS...", '#'
// starting a comment. Parsing checks every line's form before anything runs, so a bad line stops
// the run before the first frame with its line number and what was expected; names (elements,
// channels) are checked only when the command is reached, against the assembled scene.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stardrift {

enum class ScriptVerb {
    Screen, // screen W H
    Host, // host screen Unlocked|LockedAndOn|LockedAndOff|LockedAndAOD, host activity|preview|dark true|false
    Gyro, // gyro X Y Z (rad/s)
    Accel,  // accel X Y Z (g)
    Shake,  // shake
    Touch,  // touch down|move|up X Y
    Swipe,  // swipe left|right
    Clock,  // clock +SECONDS
    Raise,  // raise CHANNEL [VALUE]
    Click,  // click NAME
    Select, // select NAME INDEX
    Toggle, // toggle NAME on|off
    Slide,  // slide NAME VALUE
    Shot,   // shot FILE.png
    Quit,   // quit
};

struct ScriptCommand {
    double at = 0.0; // seconds of simulated time since the start
    int line = 0;    // 1-based, for messages
    ScriptVerb verb = ScriptVerb::Quit;
    std::vector<std::string> words; // the arguments after the verb, as written
    std::vector<double> numbers;    // the numeric arguments, parsed
    std::string text;               // the command as written, for messages
};

// Either the commands, sorted by time (lines of equal time keep their order), or one error line
// "line N: <what was found>; expected <what>".
struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;
};

ScriptParse ParseScript(std::string_view text);

} // namespace stardrift
