// Script parsing: every command decodes into its typed arguments (each word of each choice to its
// own value), lines sort by time, and a bad line gives one error line that names the line, what was
// found and what was expected.
#include "app/script/Script.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

// ParseScript turns a whole text into either a list of TimedCommand or one error, and the tests
// compare that result with tables of expected values. Nothing is run and no app exists, so names
// of channels and elements are taken as written, and an index of -1 is accepted here. The first
// two tests cover accepted scripts, their decoded values and their order; the last two cover
// refusals. One bad line refuses the whole script, even when the lines before it are good.
TEST(Script, EachCommandDecodesItsArguments) {
    struct Case {
        const char* command; // after "at 1 "
        ScriptCommand decoded;
    };
    // Numbers may carry a plus sign or an exponent: 4.8e2 is 480. For clock the sign is part of
    // the form and tells a jump forwards from one backwards. Several entries sit right on a limit,
    // which must still be accepted: a drag of 0 s and of 60 s, and a jump of 31536000 s, which is
    // 365 * 86400. A channel without a value decodes to nullopt, which stays distinct from a value
    // of 0.
    const Case cases[] = {
        {"screen 1920 1080", ScreenCommand{1920, 1080}},
        {"screen +640 4.8e2", ScreenCommand{640, 480}},
        {"host screen Unlocked", HostScreenCommand{ScreenStatus::Unlocked}},
        {"host screen LockedAndOn", HostScreenCommand{ScreenStatus::LockedAndOn}},
        {"host screen LockedAndOff", HostScreenCommand{ScreenStatus::LockedAndOff}},
        {"host screen LockedAndAOD", HostScreenCommand{ScreenStatus::LockedAndAOD}},
        {"host activity true", HostFlagCommand{HostFlag::Activity, true}},
        {"host activity false", HostFlagCommand{HostFlag::Activity, false}},
        {"host preview true", HostFlagCommand{HostFlag::Preview, true}},
        {"host dark true", HostFlagCommand{HostFlag::Dark, true}},
        {"host dark false", HostFlagCommand{HostFlag::Dark, false}},
        {"gyro 0.1 -0.2 0", GyroCommand{{0.1f, -0.2f, 0.0f}}},
        {"accel 0 -1 0.5", AccelCommand{{0.0f, -1.0f, 0.5f}}},
        {"shake", ShakeCommand{}},
        {"touch down 10 20", TouchCommand{TouchPhase::Down, 10.0f, 20.0f}},
        {"touch move 10.5 -3", TouchCommand{TouchPhase::Move, 10.5f, -3.0f}},
        {"touch up 0 2340", TouchCommand{TouchPhase::Up, 0.0f, 2340.0f}},
        {"tap 880 40", TapCommand{880.0f, 40.0f}},
        {"tap 0 10.5", TapCommand{0.0f, 10.5f}},
        {"drag 100 1200 900 1250.5 0.4", DragCommand{100.0f, 1200.0f, 900.0f, 1250.5f, 0.4}},
        {"drag 5 5 5 5 0", DragCommand{5.0f, 5.0f, 5.0f, 5.0f, 0.0}}, // down now, up at the next frame
        {"drag 0 0 1 1 60", DragCommand{0.0f, 0.0f, 1.0f, 1.0f, 60.0}},
        {"swipe left", SwipeCommand{SwipeDirection::Left}},
        {"swipe right", SwipeCommand{SwipeDirection::Right}},
        {"clock +300", ClockCommand{300.0}},
        {"clock -0.5", ClockCommand{-0.5}},
        {"clock +31536000", ClockCommand{31536000.0}}, // a year, the longest jump
        {"clock -31536000", ClockCommand{-31536000.0}},
        {"raise clockStop", RaiseCommand{"clockStop", std::nullopt}},
        {"raise clockStart 4", RaiseCommand{"clockStart", 4.0}},
        {"raise speed -2.5", RaiseCommand{"speed", -2.5}},
        {"raise big 2147483647", RaiseCommand{"big", 2147483647.0}},
        {"click rateButton", ClickCommand{"rateButton"}},
        {"select fpsDropdown 3", SelectCommand{"fpsDropdown", 3}},
        {"select fpsDropdown -1", SelectCommand{"fpsDropdown", -1}}, // the drop-down says its range
        {"toggle randomToggle on", ToggleCommand{"randomToggle", true}},
        {"toggle randomToggle off", ToggleCommand{"randomToggle", false}},
        {"slide color1Picker.r 0.25", SlideCommand{"color1Picker.r", 0.25f}},
        {"shot frame.png", ShotCommand{"frame.png"}},
        {"quit", QuitCommand{}},
    };
    for (const Case& c : cases) {
        // The time set in front is 1.5, which a double holds exactly, so it can be compared with
        // == below.
        const auto parsed = ParseScript(std::string("at 1.5 ") + c.command + "\n");
        ASSERT_TRUE(parsed.Ok()) << c.command << " gave: " << parsed.Error();
        // Stops here on any other count, because front() needs an element.
        ASSERT_EQ(parsed->size(), 1u) << c.command;
        const TimedCommand& t = parsed->front();
        EXPECT_EQ(t.at, 1.5) << c.command;
        // Lines count from 1, as in the error texts.
        EXPECT_EQ(t.line, 1) << c.command;
        // The comparison of the whole command would fail for a wrong kind too; looking at the
        // variant's index first lets the message tell a wrong command from wrong arguments.
        EXPECT_EQ(t.command.index(), c.decoded.index()) << c.command << ": another command";
        // The arguments are compared exactly, so 0.1 in a script must decode to the very float
        // that 0.1f is.
        EXPECT_TRUE(t.command == c.decoded) << c.command << ": other arguments";
    }
}

TEST(Script, CommandsSortByTimeAndEqualTimesKeepTheirOrder) {
    // The lines are out of time order on purpose, and three share the time 0.5. Comment, empty and
    // blank lines give no command but still count as lines, so the numbers reported match what an
    // editor shows.
    const auto parsed = ParseScript("# a comment\n"
                                    "at 2 shot b.png\n"
                                    "at 0 screen 1920 1080   # trailing comment\n"
                                    "\n"
                                    "at 0.5 host screen Unlocked\n"
                                    "at 0.5 host activity true\n"
                                    "   \n"
                                    "at 0.5 click rateButton\n"
                                    "at 3 quit\n"
                                    "at 1 shake\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.Error();
    // A command's line number is unique here, so the list of numbers is enough to show the order.
    std::vector<int> lines;
    for (const TimedCommand& c : *parsed) {
        lines.push_back(c.line);
    }
    EXPECT_EQ(lines, (std::vector<int>{3, 5, 6, 8, 10, 2, 9}));
    EXPECT_TRUE(parsed->front().command == ScriptCommand(ScreenCommand{1920, 1080}))
        << "a trailing comment is not an argument";
}

// A bad line is echoed quoted, cut to 80 characters and with its control characters shown as
// \xNN, so a long line or escape sequences in a script never reach the terminal as they are.
TEST(Script, ABadLineIsEchoedQuotedCutAndWithoutControlCharacters) {
    struct Case {
        // A std::string and not a const char*, because one of the texts has a NUL in its middle.
        std::string text;
        std::string error;
    };
    // 12 << 20 is 12582912 characters, all on one line.
    const std::string long12MB(12 << 20, 'x');
    // The ending shared by the lines whose "at SECONDS" part already fails.
    const std::string at = "; expected at SECONDS COMMAND, with SECONDS 0 or more";
    // What is echoed depends on how far the parse got: the whole line if the time fails, the
    // command word if it is unknown, and the command with its arguments if those are wrong. The
    // limit of 80 covers all the echoed text, so after "tap 1 " there is room for 74 x, after "at
    // " for 77 and after "shot " for 75. The text with the NUL gives its length, 8, since it would
    // otherwise end at the NUL. 252 x and ".png" make 256 bytes, one more than a file name may
    // have.
    const Case cases[] = {
        {long12MB + "\n", "line 1: \"" + std::string(80, 'x') + "\"..." + at},
        {"at 1 " + long12MB + "\n",
         "line 1: unknown command \"" + std::string(80, 'x') +
             "\"...; expected one of screen, host, gyro, accel, shake, touch, tap, "
             "drag, swipe, clock, raise, click, select, toggle, slide, shot, quit"},
        {"at 1 tap 1 " + long12MB + "\n",
         "line 1: \"tap 1 " + std::string(74, 'x') +
             "\"...; expected tap X Y, pixels from the top left (0 or more)"},
        {"at 1 tap \x1b[31m \a\n",
         "line 1: \"tap \\x1b[31m \\x07\"; expected tap X Y, pixels from the top left (0 or more)"},
        {std::string("\x1b]0;t\0\x7f\n", 8), "line 1: \"\\x1b]0;t\\x00\\x7f\"" + at},
        {"at " + long12MB + "\n", "line 1: \"at " + std::string(77, 'x') + "\"..." + at},
        {"at 1\x1b\n", "line 1: \"at 1\\x1b\"" + at},
        // A shot's name is said in the host's lines: it is a file name a system takes (up to 255
        // bytes), without control characters.
        {"at 1 shot \x1b[2J.png\n", "line 1: \"shot \\x1b[2J.png\"; expected shot FILE.png"},
        {"at 1 shot " + std::string(252, 'x') + ".png\n",
         "line 1: \"shot " + std::string(75, 'x') + "\"...; expected shot FILE.png"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<TimedCommand>> parsed = ParseScript(c.text);
        // The message shows the expected error and not the text, which may be millions of
        // characters long or hold control characters.
        ASSERT_FALSE(parsed) << c.error;
        EXPECT_EQ(parsed.Error(), c.error);
    }
}

// The texts are compared to the last character, so a change to a usage line in the parser has to
// be made here as well.
TEST(Script, ABadLineNamesItsNumberAndWhatWasExpected) {
    struct Case {
        const char* text;
        std::string error; // the whole line
    };
    const std::string clockUsage = "clock +SECONDS or -SECONDS, at most 31536000 (a year)";
    const std::string tapUsage = "tap X Y, pixels from the top left (0 or more)";
    const std::string dragUsage =
        "drag X1 Y1 X2 Y2 SECONDS, pixels from the top left (0 or more), SECONDS from 0 to 60";
    // Added in the loop below to the expectations that stop after "expected ", which are those of
    // the host command.
    const std::string hostUsage = "host screen Unlocked|LockedAndOn|LockedAndOff|LockedAndAOD, or host "
                                  "activity|preview|dark true|false";
    // Many entries lie just past a limit: 16385 pixels, 60.5 s, and half a second over a year.
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, and 3000000000 is
    // above the 32-bit int's 2147483647. nan needs a refusal of its own, because it compares false
    // with both ends of a range. A comment is cut off at the # while the space before it stays, so
    // the echo is "at soon quit " with a space at its end. Words are matched with their case:
    // "unlocked" is refused.
    const Case cases[] = {
        {"at 1 shot a.png\nshot b.png\n",
         "line 2: \"shot b.png\"; expected at SECONDS COMMAND, with SECONDS 0 or more"},
        {"at -1 quit\n", "line 1: \"at -1 quit\"; expected at SECONDS COMMAND, with SECONDS 0 or more"},
        {"at soon quit # now\n",
         "line 1: \"at soon quit \"; expected at SECONDS COMMAND, with SECONDS 0 or more"},
        {"at 1\n", "line 1: no command after \"at 1\"; expected a command such as shot FILE.png"},
        {"at 1 dance\n",
         "line 1: unknown command \"dance\"; expected one of screen, host, gyro, accel, shake, "
         "touch, tap, drag, swipe, clock, raise, click, select, toggle, slide, shot, quit"},
        {"at 1 screen 1080\n", "line 1: \"screen 1080\"; expected screen W H"},
        {"at 1 screen 0 100\n", "line 1: \"screen 0 100\"; expected screen W H"},
        {"at 1 screen 16385 100\n", "line 1: \"screen 16385 100\"; expected screen W H"},
        {"at 1 screen 1920.5 1080\n", "line 1: \"screen 1920.5 1080\"; expected screen W H"},
        {"at 1 host screen Sideways\n", "line 1: \"host screen Sideways\"; expected "},
        {"at 1 host screen unlocked\n", "line 1: \"host screen unlocked\"; expected "},
        {"at 1 host dark maybe\n", "line 1: \"host dark maybe\"; expected "},
        {"at 1 host volume true\n", "line 1: \"host volume true\"; expected "},
        {"at 1 host activity\n", "line 1: \"host activity\"; expected "},
        {"at 1 gyro 1 2\n", "line 1: \"gyro 1 2\"; expected gyro X Y Z"},
        {"at 1 gyro 1 2 1e39\n", "line 1: \"gyro 1 2 1e39\"; expected gyro X Y Z"},
        {"at 1 accel 0 -1 0 0\n", "line 1: \"accel 0 -1 0 0\"; expected accel X Y Z"},
        {"at 1 shake hard\n", "line 1: \"shake hard\"; expected shake"},
        {"at 1 touch tap 1 2\n", "line 1: \"touch tap 1 2\"; expected touch down|move|up X Y"},
        {"at 1 touch down 1\n", "line 1: \"touch down 1\"; expected touch down|move|up X Y"},
        {"at 1 tap 10\n", "line 1: \"tap 10\"; expected " + tapUsage},
        {"at 1 tap -1 10\n", "line 1: \"tap -1 10\"; expected " + tapUsage},
        {"at 1 tap 10 nan\n", "line 1: \"tap 10 nan\"; expected " + tapUsage},
        {"at 1 drag 1 2 3 4\n", "line 1: \"drag 1 2 3 4\"; expected " + dragUsage},
        {"at 1 drag 1 2 3 -4 1\n", "line 1: \"drag 1 2 3 -4 1\"; expected " + dragUsage},
        {"at 1 drag 1 2 3 4 -0.5\n", "line 1: \"drag 1 2 3 4 -0.5\"; expected " + dragUsage},
        {"at 1 drag 1 2 3 4 60.5\n", "line 1: \"drag 1 2 3 4 60.5\"; expected " + dragUsage},
        {"at 1 drag 1 2 3 4 soon\n", "line 1: \"drag 1 2 3 4 soon\"; expected " + dragUsage},
        {"at 1 swipe up\n", "line 1: \"swipe up\"; expected swipe left|right"},
        {"at 1 clock 300\n", "line 1: \"clock 300\"; expected " + clockUsage},
        // Jumps beyond a year are refused: added up, they could carry the clock's ticks past their end.
        {"at 1 clock +1e12\n", "line 1: \"clock +1e12\"; expected " + clockUsage},
        {"at 1 clock +31536000.5\n", "line 1: \"clock +31536000.5\"; expected " + clockUsage},
        {"at 1 clock -31536001\n", "line 1: \"clock -31536001\"; expected " + clockUsage},
        {"at 1 clock +inf\n", "line 1: \"clock +inf\"; expected " + clockUsage},
        {"at 1 clock +nan\n", "line 1: \"clock +nan\"; expected " + clockUsage},
        {"at 1 raise\n", "line 1: \"raise\"; expected raise CHANNEL [VALUE]"},
        {"at 1 raise speed fast\n", "line 1: \"raise speed fast\"; expected raise CHANNEL [VALUE]"},
        {"at 1 raise speed 1e39\n", "line 1: \"raise speed 1e39\"; expected raise CHANNEL [VALUE]"},
        {"at 1 click\n", "line 1: \"click\"; expected click NAME"},
        {"at 1 click a b\n", "line 1: \"click a b\"; expected click NAME"},
        {"at 1 select fpsDropdown 1.5\n", "line 1: \"select fpsDropdown 1.5\"; expected select NAME INDEX"},
        {"at 1 select fpsDropdown 3000000000\n",
         "line 1: \"select fpsDropdown 3000000000\"; expected select NAME INDEX"},
        {"at 1 toggle randomToggle yes\n",
         "line 1: \"toggle randomToggle yes\"; expected toggle NAME on|off"},
        {"at 1 slide x nan\n", "line 1: \"slide x nan\"; expected slide NAME VALUE"},
        {"at 1 slide x 1e39\n", "line 1: \"slide x 1e39\"; expected slide NAME VALUE"},
        {"at 1 shot ../escape.png\n", "line 1: \"shot ../escape.png\"; expected shot FILE.png"},
        {"at 1 shot frame.jpg\n", "line 1: \"shot frame.jpg\"; expected shot FILE.png"},
        {"at 1 shot .png\n", "line 1: \"shot .png\"; expected shot FILE.png"},
        {"at 1 quit now\n", "line 1: \"quit now\"; expected quit"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseScript(c.text);
        // Has to hold before Error() is read, since a parsed script has no error to give.
        ASSERT_FALSE(parsed.Ok()) << c.text;
        std::string expected = c.error;
        // Completes the shortened host entries; an entry that already names its usage is left
        // alone.
        if (expected.ends_with("expected ")) {
            expected += hostUsage;
        }
        EXPECT_EQ(parsed.Error(), expected) << c.text;
    }
}

} // namespace
} // namespace stardrift
