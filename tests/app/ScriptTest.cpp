// Script parsing: every command's accepted form, and the one-line error for a bad line, which
// names the line and what was expected.
#include "app/Script.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

TEST(Script, AcceptsEveryCommandAndSortsByTime) {
    const ScriptParse p = ParseScript("# a comment\n"
                                      "at 2 shot b.png\n"
                                      "at 0 screen 1920 1080   # trailing comment\n"
                                      "at 0.5 host screen Unlocked\n"
                                      "at 0.5 host activity true\n"
                                      "at 1 gyro 0.1 -0.2 0\n"
                                      "at 1 accel 0 -1 0\n"
                                      "at 1 shake\n"
                                      "at 1 touch down 10 20\n"
                                      "at 1 swipe left\n"
                                      "at 1 clock +300\n"
                                      "at 1 raise clockStart 4\n"
                                      "at 1 raise clockStop\n"
                                      "at 1 click rateButton\n"
                                      "at 1 select fpsDropdown 3\n"
                                      "at 1 toggle randomToggle on\n"
                                      "at 1 slide color1Picker.r 0.5\n"
                                      "\n"
                                      "at 3 quit\n");
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_EQ(p.commands.size(), 17u);
    EXPECT_EQ(p.commands.front().verb, ScriptVerb::Screen);
    EXPECT_EQ(p.commands.front().numbers, (std::vector<double>{1920, 1080}));
    EXPECT_EQ(p.commands[1].line, 4) << "equal times keep their order";
    EXPECT_EQ(p.commands[15].verb, ScriptVerb::Shot);
    EXPECT_EQ(p.commands.back().verb, ScriptVerb::Quit);
}

TEST(Script, ABadLineNamesItsNumberAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"at 1 shot a.png\nshot b.png\n", "line 2: \"shot b.png\"; expected at SECONDS COMMAND"},
        {"at -1 quit\n", "line 1: \"at -1 quit\"; expected at SECONDS COMMAND, with SECONDS 0 or more"},
        {"at 1\n", "line 1: no command after \"at 1\""},
        {"at 1 dance\n", "line 1: unknown command \"dance\"; expected one of screen,"},
        {"at 1 screen 1080\n", "line 1: \"screen 1080\"; expected screen W H"},
        {"at 1 screen 0 100\n", "expected screen W H"},
        {"at 1 host screen Sideways\n",
         "expected host screen Unlocked|LockedAndOn|LockedAndOff|LockedAndAOD"},
        {"at 1 host dark maybe\n", "expected host screen"},
        {"at 1 gyro 1 2\n", "expected gyro X Y Z"},
        {"at 1 touch tap 1 2\n", "expected touch down|move|up X Y"},
        {"at 1 swipe up\n", "expected swipe left|right"},
        {"at 1 clock 300\n", "expected clock +SECONDS"},
        {"at 1 select fpsDropdown 1.5\n", "expected select NAME INDEX"},
        {"at 1 toggle randomToggle yes\n", "expected toggle NAME on|off"},
        {"at 1 slide x nan\n", "expected slide NAME VALUE"},
        {"at 1 shot ../escape.png\n", "expected shot FILE.png"},
        {"at 1 shot frame.jpg\n", "expected shot FILE.png"},
        {"at 1 quit now\n", "expected quit"},
    };
    for (const Case& c : cases) {
        const ScriptParse p = ParseScript(c.text);
        EXPECT_TRUE(p.commands.empty()) << c.text;
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.text << " gave: " << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace stardrift
