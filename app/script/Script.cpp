// Script: see Script.h. One table holds each command's name, its usage (the "expected" of its
// error line) and its decoder; numbers are read with from_chars, so no locale changes their meaning.
#include "app/script/Script.h"

#include "app/Echo.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <span>
#include <sstream>
#include <utility>

namespace stardrift {

namespace {

using Words = std::span<const std::string>;
using Decoded = std::optional<ScriptCommand>;

// The word must be one number from end to end: "3s" stops before its end and is refused, "1e999"
// fails as out of range, and "inf" and "nan" parse but are not finite. The leading plus is dropped
// by hand because from_chars does not take one.
std::optional<double> Number(std::string_view word) {
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// A number that a float holds without becoming infinite.
std::optional<float> Float(std::string_view word) {
    // The range is tested while the value is still a double, since converting a double beyond
    // float's range is undefined.
    const auto v = Number(word);
    if (!v || std::fabs(*v) > FLT_MAX) {
        return std::nullopt;
    }
    return static_cast<float>(*v);
}

// A whole number from low to high ("3", "+3" and "3e0" alike).
std::optional<int> Whole(std::string_view word, int low = INT_MIN, int high = INT_MAX) {
    // The comparisons are made in double, so the cast below only sees whole values between low and
    // high, which an int holds. "2.5" fails the floor test.
    const auto v = Number(word);
    if (!v || *v != std::floor(*v) || *v < low || *v > high) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

// One word of the script language and the value it stands for; the tables below are arrays of
// these.
template <typename T> struct Named {
    std::string_view word;
    T value;
};

// Matches the word exactly, case included: "Unlocked" is a screen status, "unlocked" is not. The
// table's length is deduced from the array, so a new row needs no other change here.
template <typename T, std::size_t N>
std::optional<T> OneOf(std::string_view word, const Named<T> (&choices)[N]) {
    for (const Named<T>& c : choices) {
        if (c.word == word) {
            return c.value;
        }
    }
    return std::nullopt;
}

constexpr Named<ScreenStatus> kScreenStatuses[] = {{"Unlocked", ScreenStatus::Unlocked},
                                                   {"LockedAndOn", ScreenStatus::LockedAndOn},
                                                   {"LockedAndOff", ScreenStatus::LockedAndOff},
                                                   {"LockedAndAOD", ScreenStatus::LockedAndAOD}};
constexpr Named<HostFlag> kHostFlags[] = {
    {"activity", HostFlag::Activity}, {"preview", HostFlag::Preview}, {"dark", HostFlag::Dark}};
constexpr Named<bool> kTrueFalse[] = {{"true", true}, {"false", false}};
constexpr Named<bool> kOnOff[] = {{"on", true}, {"off", false}};
constexpr Named<TouchPhase> kPhases[] = {
    {"down", TouchPhase::Down}, {"move", TouchPhase::Move}, {"up", TouchPhase::Up}};
constexpr Named<SwipeDirection> kDirections[] = {{"left", SwipeDirection::Left},
                                                 {"right", SwipeDirection::Right}};

// A year of 365 days: far past any interval of the scene's timers, and small enough that jumps
// added up over any run stay far inside the wall clock's ticks.
constexpr double kLongestClockJump = 31536000.0;

// Reads three words without looking at the count, so a caller must have checked that there are
// three, as Gyro and Accel do.
std::optional<Vec3> Vector(Words w) {
    const auto x = Float(w[0]), y = Float(w[1]), z = Float(w[2]);
    if (!x || !y || !z) {
        return std::nullopt;
    }
    return Vec3{*x, *y, *z};
}

// The word count is tested before each index, because reading past the end of a span is undefined.
// "screen 0 600" is refused, as 0 is below the lowest width.
Decoded Screen(Words w) {
    const auto width = w.size() == 2 ? Whole(w[0], 1, 16384) : std::nullopt;
    const auto height = w.size() == 2 ? Whole(w[1], 1, 16384) : std::nullopt;
    return width && height ? Decoded(ScreenCommand{*width, *height}) : std::nullopt;
}

// The first word decides the form. After "screen" only a screen status will do, and a wrong one
// ends here without trying the flags; otherwise both the flag and its true or false must be known.
Decoded Host(Words w) {
    if (w.size() != 2) {
        return std::nullopt;
    }
    if (w[0] == "screen") {
        const auto status = OneOf(w[1], kScreenStatuses);
        return status ? Decoded(HostScreenCommand{*status}) : std::nullopt;
    }
    const auto flag = OneOf(w[0], kHostFlags);
    const auto on = OneOf(w[1], kTrueFalse);
    return flag && on ? Decoded(HostFlagCommand{*flag, *on}) : std::nullopt;
}

Decoded Gyro(Words w) {
    const auto v = w.size() == 3 ? Vector(w) : std::nullopt;
    return v ? Decoded(GyroCommand{*v}) : std::nullopt;
}

Decoded Accel(Words w) {
    const auto v = w.size() == 3 ? Vector(w) : std::nullopt;
    return v ? Decoded(AccelCommand{*v}) : std::nullopt;
}

// Words after the name are an error rather than ignored, so "shake 2" is refused.
Decoded Shake(Words w) {
    return w.empty() ? Decoded(ShakeCommand{}) : std::nullopt;
}

// Coordinates go through Float and not Pixel, so a touch may have negative ones, which tap and
// drag refuse.
Decoded Touch(Words w) {
    if (w.size() != 3) {
        return std::nullopt;
    }
    const auto phase = OneOf(w[0], kPhases);
    const auto x = Float(w[1]), y = Float(w[2]);
    return phase && x && y ? Decoded(TouchCommand{*phase, *x, *y}) : std::nullopt;
}

// A screen position for the router: 0 or more.
std::optional<float> Pixel(std::string_view word) {
    const auto v = Float(word);
    return v && *v >= 0.0f ? v : std::nullopt;
}

Decoded Tap(Words w) {
    const auto x = w.size() == 2 ? Pixel(w[0]) : std::nullopt;
    const auto y = w.size() == 2 ? Pixel(w[1]) : std::nullopt;
    return x && y ? Decoded(TapCommand{*x, *y}) : std::nullopt;
}

// All five arguments are needed, and each is judged before a command is built, so a DragCommand
// from here has its positions at 0 or more and its time within the limit. 0 seconds is allowed.
Decoded Drag(Words w) {
    if (w.size() != 5) {
        return std::nullopt;
    }
    const auto x1 = Pixel(w[0]), y1 = Pixel(w[1]), x2 = Pixel(w[2]), y2 = Pixel(w[3]);
    const auto seconds = Number(w[4]);
    const bool timed = seconds && *seconds >= 0.0 && *seconds <= kLongestDragSeconds;
    return x1 && y1 && x2 && y2 && timed ? Decoded(DragCommand{*x1, *y1, *x2, *y2, *seconds}) : std::nullopt;
}

Decoded Swipe(Words w) {
    const auto direction = w.size() == 1 ? OneOf(w[0], kDirections) : std::nullopt;
    return direction ? Decoded(SwipeCommand{*direction}) : std::nullopt;
}

// The sign is required, so that "clock 5" cannot be taken for setting a time; it has to be +5 or
// -5. Number drops the plus and keeps the minus.
Decoded Clock(Words w) {
    if (w.size() != 1 || w[0].empty() || (w[0][0] != '+' && w[0][0] != '-')) {
        return std::nullopt;
    }
    const auto seconds = Number(w[0]);
    return seconds && std::fabs(*seconds) <= kLongestClockJump ? Decoded(ClockCommand{*seconds})
                                                               : std::nullopt;
}

// Without a second word the value stays absent, which is different from 0: ScriptExecutor uses
// that to tell whether the channel got what it takes. A value beyond float's range is refused
// here, so the later conversion for a number channel stays finite.
Decoded Raise(Words w) {
    if (w.size() == 1) {
        return RaiseCommand{w[0], std::nullopt};
    }
    // Kept as a double: a whole-number channel's value need not fit a float exactly.
    const auto value = w.size() == 2 ? Number(w[1]) : std::nullopt;
    return value && std::fabs(*value) <= FLT_MAX ? Decoded(RaiseCommand{w[0], *value}) : std::nullopt;
}

// A name is a single word, because lines are split at whitespace; an element whose name has a
// space in it cannot be written in a script.
Decoded Click(Words w) {
    return w.size() == 1 ? Decoded(ClickCommand{w[0]}) : std::nullopt;
}

// Any int passes, negative ones included. The range depends on the drop-down's options, so
// ScriptExecutor judges it and can name the range in its message.
Decoded Select(Words w) {
    const auto index = w.size() == 2 ? Whole(w[1]) : std::nullopt;
    return index ? Decoded(SelectCommand{w[0], *index}) : std::nullopt;
}

Decoded Toggle(Words w) {
    const auto on = w.size() == 2 ? OneOf(w[1], kOnOff) : std::nullopt;
    return on ? Decoded(ToggleCommand{w[0], *on}) : std::nullopt;
}

Decoded Slide(Words w) {
    const auto value = w.size() == 2 ? Float(w[1]) : std::nullopt;
    return value ? Decoded(SlideCommand{w[0], *value}) : std::nullopt;
}

// The longest file name the file systems we write to take.
constexpr std::size_t kLongestFileName = 255;

// A size above 4 asks for at least one character before ".png". The slash is refused so that the
// word stays a bare file name and the host alone picks the directory.
Decoded Shot(Words w) {
    const bool ok = w.size() == 1 && w[0].size() > 4 && w[0].size() <= kLongestFileName &&
                    w[0].ends_with(".png") && w[0].find('/') == std::string::npos &&
                    !HasControlCharacter(w[0]); // the host names a shot in its lines as it is
    return ok ? Decoded(ShotCommand{w[0]}) : std::nullopt;
}

Decoded Quit(Words w) {
    return w.empty() ? Decoded(QuitCommand{}) : std::nullopt;
}

// Ties a command's name to the function that decodes it. ParseScript finds the row by name, passes
// the words after the name, and quotes the usage when the decoder returns nothing.
struct CommandForm {
    std::string_view name;
    const char* usage;
    Decoded (*decode)(Words arguments); // nothing when the arguments do not fit the usage
};

// A new command needs a row here to be recognised; the unknown-command message lists the names in
// this order.
constexpr CommandForm kCommands[] = {
    {"screen", "screen W H", Screen},
    {"host",
     "host screen Unlocked|LockedAndOn|LockedAndOff|LockedAndAOD, or host activity|preview|dark true|false",
     Host},
    {"gyro", "gyro X Y Z", Gyro},
    {"accel", "accel X Y Z", Accel},
    {"shake", "shake", Shake},
    {"touch", "touch down|move|up X Y", Touch},
    {"tap", "tap X Y, pixels from the top left (0 or more)", Tap},
    {"drag", "drag X1 Y1 X2 Y2 SECONDS, pixels from the top left (0 or more), SECONDS from 0 to 60", Drag},
    {"swipe", "swipe left|right", Swipe},
    {"clock", "clock +SECONDS or -SECONDS, at most 31536000 (a year)", Clock},
    {"raise", "raise CHANNEL [VALUE]", Raise},
    {"click", "click NAME", Click},
    {"select", "select NAME INDEX", Select},
    {"toggle", "toggle NAME on|off", Toggle},
    {"slide", "slide NAME VALUE", Slide},
    {"shot", "shot FILE.png", Shot},
    {"quit", "quit", Quit},
};

// Comparing the row's address with that of the last row leaves the comma off after the final name.
std::string CommandNames() {
    std::string names = "one of ";
    for (const CommandForm& c : kCommands) {
        names += std::string(c.name) + (&c == std::end(kCommands) - 1 ? "" : ", ");
    }
    return names;
}

Failure Error(int line, const std::string& found, std::string_view expected) {
    return Failure("line " + std::to_string(line) + ": " + found + "; expected " + std::string(expected));
}

// Splits a line into words, without its comment.
std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) {
        w.push_back(word);
    }
    return w;
}

} // namespace

// Works line by line and returns at the first bad one, so commands read before it are dropped with
// it and a caller never gets part of a script.
Result<std::vector<TimedCommand>> ParseScript(std::string_view text) {
    std::vector<TimedCommand> commands;
    std::istringstream lines{std::string(text)};
    std::string raw;
    // The number goes up for blank and comment lines as well, because continue still runs the
    // increment, so messages match the line numbers of an editor.
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line. The cut is made wherever
        // the '#' stands, so no argument can contain one.
        const std::string line = raw.substr(0, raw.find('#'));
        // Splitting at whitespace also removes the carriage return that getline leaves on lines
        // ending in CR LF.
        const std::vector<std::string> w = SplitWords(line);
        if (w.empty()) {
            continue;
        }
        // The count is tested first, so a lone "at" gives no time and gets the same message as a
        // bad number.
        const auto at = w.size() >= 2 && w[0] == "at" ? Number(w[1]) : std::nullopt;
        if (!at || *at < 0) {
            return Error(number, Echoed(line), "at SECONDS COMMAND, with SECONDS 0 or more");
        }
        if (w.size() < 3) {
            return Error(number, "no command after " + Echoed("at " + w[1]),
                         "a command such as shot FILE.png");
        }
        const auto form = std::find_if(std::begin(kCommands), std::end(kCommands),
                                       [&](const CommandForm& c) { return c.name == w[2]; });
        if (form == std::end(kCommands)) {
            return Error(number, "unknown command " + Echoed(w[2]), CommandNames());
        }
        // At least three words are there by now, so the subspan is valid, and empty for a command
        // without arguments. It only views w, which is gone after this line's turn; decoders copy
        // the words they keep.
        Decoded command = form->decode(Words(w).subspan(3));
        if (!command) {
            // The command is put together again from its words with single spaces, leaving out the
            // "at SECONDS" part, which was fine.
            std::string written = w[2];
            for (std::size_t i = 3; i < w.size(); ++i) {
                written += " " + w[i];
            }
            return Error(number, Echoed(written), form->usage);
        }
        commands.push_back(TimedCommand{*at, number, std::move(*command)});
    }
    // The sort has to be stable for equal times to keep the file's order: lines due at 5, 1 and 5
    // come out as the second, the first, the third.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const TimedCommand& a, const TimedCommand& b) { return a.at < b.at; });
    return commands;
}

} // namespace stardrift
