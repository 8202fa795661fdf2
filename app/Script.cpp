// Script: see Script.h. Numbers are read with from_chars, so no locale changes their meaning.
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace stardrift {

namespace {

// Turns script text into commands in one pass over the lines: the '#' comment is cut, the rest is
// split on white space, the time and verb are read, and CheckForm tests the arguments and stores
// the numbers it finds. The usage text in kVerbs becomes the expected half of an error line. The
// first bad line clears what was gathered and ends the parse, so a result does not hold both
// commands and an error. Sorting by time waits until the whole text has passed.
std::optional<double> Number(std::string_view word) {
    if (!word.empty() && word.front() == '+') {
        // from_chars takes a leading minus but no plus, so "+5" would fail without this.
        word.remove_prefix(1);
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // from_chars stops quietly at the first character it cannot use and accepts "inf" and "nan".
    // The end test refuses "12px", the finite test the other two.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

bool OneOf(std::string_view word, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), word) != choices.end();
}

// One row per verb: ParseScript finds the row by name and takes both the verb and the usage from
// it.
struct VerbForm {
    std::string_view name;
    ScriptVerb verb;
    const char* usage;
};

constexpr VerbForm kVerbs[] = {
    {"screen", ScriptVerb::Screen, "screen W H"},
    {"host", ScriptVerb::Host,
     "host screen Unlocked|LockedAndOn|LockedAndOff|LockedAndAOD, or host activity|preview|dark true|false"},
    {"gyro", ScriptVerb::Gyro, "gyro X Y Z"},
    {"accel", ScriptVerb::Accel, "accel X Y Z"},
    {"shake", ScriptVerb::Shake, "shake"},
    {"touch", ScriptVerb::Touch, "touch down|move|up X Y"},
    {"swipe", ScriptVerb::Swipe, "swipe left|right"},
    {"clock", ScriptVerb::Clock, "clock +SECONDS"},
    {"raise", ScriptVerb::Raise, "raise CHANNEL [VALUE]"},
    {"click", ScriptVerb::Click, "click NAME"},
    {"select", ScriptVerb::Select, "select NAME INDEX"},
    {"toggle", ScriptVerb::Toggle, "toggle NAME on|off"},
    {"slide", ScriptVerb::Slide, "slide NAME VALUE"},
    {"shot", ScriptVerb::Shot, "shot FILE.png"},
    {"quit", ScriptVerb::Quit, "quit"},
};

// Checks the arguments of c against its verb; fills c.numbers. True when the form is right.
bool CheckForm(ScriptCommand& c) {
    const auto& w = c.words;
    // Reads the words from index from to the last one as numbers, and there must be exactly count
    // of them. A failure can leave some numbers already stored; ParseScript then drops the whole
    // command.
    auto numbers = [&](std::size_t from, std::size_t count) {
        if (w.size() != from + count) {
            return false;
        }
        for (std::size_t i = from; i < w.size(); ++i) {
            const auto v = Number(w[i]);
            if (!v) {
                return false;
            }
            c.numbers.push_back(*v);
        }
        return true;
    };
    switch (c.verb) {
    case ScriptVerb::Screen:
        // numbers runs first, so both entries exist by the time they are compared. Sizes of 1 and
        // 16384 pass, 0.5 does not.
        return numbers(0, 2) && c.numbers[0] >= 1 && c.numbers[1] >= 1 && c.numbers[0] <= 16384 &&
               c.numbers[1] <= 16384;
    case ScriptVerb::Host:
        if (w.size() != 2) {
            return false;
        }
        if (w[0] == "screen") {
            return OneOf(w[1], {"Unlocked", "LockedAndOn", "LockedAndOff", "LockedAndAOD"});
        }
        return OneOf(w[0], {"activity", "preview", "dark"}) && OneOf(w[1], {"true", "false"});
    case ScriptVerb::Gyro:
    case ScriptVerb::Accel:
        return numbers(0, 3);
    case ScriptVerb::Shake:
    case ScriptVerb::Quit:
        return w.empty();
    case ScriptVerb::Touch:
        // The empty test guards w[0]; numbers(1, 2) then demands exactly two words after the
        // phase.
        return !w.empty() && OneOf(w[0], {"down", "move", "up"}) && numbers(1, 2);
    case ScriptVerb::Swipe:
        return w.size() == 1 && OneOf(w[0], {"left", "right"});
    case ScriptVerb::Clock:
        // The sign is compulsory: "+5" and "-5" pass, a bare "5" does not, though Number would
        // read it.
        return w.size() == 1 && !w[0].empty() && (w[0][0] == '+' || w[0][0] == '-') && numbers(0, 1);
    case ScriptVerb::Raise:
        // Whether the channel exists or takes a value is not known here, so both forms pass with
        // whatever name was written.
        return (w.size() == 1) || (w.size() == 2 && numbers(1, 1));
    case ScriptVerb::Click:
        return w.size() == 1;
    case ScriptVerb::Select:
        // 1.5 is refused here, but -1 passes: the valid range depends on the drop-down, which is
        // looked up when the command runs.
        return numbers(1, 1) && c.numbers[0] == std::floor(c.numbers[0]);
    case ScriptVerb::Toggle:
        return w.size() == 2 && OneOf(w[1], {"on", "off"});
    case ScriptVerb::Slide:
        return numbers(1, 1);
    case ScriptVerb::Shot:
        // More than four characters means ".png" alone is refused, and the slash test keeps the
        // argument a bare file name.
        return w.size() == 1 && w[0].size() > 4 && w[0].ends_with(".png") &&
               w[0].find('/') == std::string::npos;
    }
    return false;
}

std::string Error(int line, const std::string& found, std::string_view expected) {
    return "line " + std::to_string(line) + ": " + found + "; expected " + std::string(expected);
}

} // namespace

ScriptParse ParseScript(std::string_view text) {
    ScriptParse out;
    std::istringstream lines{std::string(text)};
    std::string raw;
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // script.
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        // A line that is too short or does not start with "at" yields nullopt as well, so it
        // shares the error below with an unreadable time.
        const auto at = w.size() >= 2 && w[0] == "at" ? Number(w[1]) : std::nullopt;
        if (!at || *at < 0) {
            out.error = Error(number, "\"" + line + "\"", "at SECONDS COMMAND, with SECONDS 0 or more");
            out.commands.clear();
            return out;
        }
        if (w.size() < 3) {
            out.error =
                Error(number, "no command after \"at " + w[1] + "\"", "a command such as shot FILE.png");
            out.commands.clear();
            return out;
        }
        const auto verb = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                       [&](const VerbForm& v) { return v.name == w[2]; });
        if (verb == std::end(kVerbs)) {
            out.error =
                Error(number, "unknown command \"" + w[2] + "\"",
                      "one of screen, host, gyro, accel, shake, touch, swipe, clock, raise, click, select, "
                      "toggle, slide, shot, quit");
            out.commands.clear();
            return out;
        }
        ScriptCommand c;
        c.at = *at;
        c.line = number;
        c.verb = verb->verb;
        // The words before index 3 are "at", the time and the verb: "at 2 click Play" leaves the
        // argument "Play" and the text "click Play".
        c.words.assign(w.begin() + 3, w.end());
        for (std::size_t i = 2; i < w.size(); ++i) {
            c.text += (i > 2 ? " " : "") + w[i];
        }
        if (!CheckForm(c)) {
            out.error = Error(number, "\"" + c.text + "\"", verb->usage);
            out.commands.clear();
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return out;
}

} // namespace stardrift
