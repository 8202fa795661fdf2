// Echo: input shown in our lines quoted, cut to 80 characters on a whole character, with every
// control character and invalid byte as \xNN; and the same showing, uncut, for whole lines.
#include "app/Echo.h"

#include <gtest/gtest.h>

#include <string>

namespace stardrift {
namespace {

TEST(Echo, InputIsQuotedCutAndShowsControlCharactersAsEscapes) {
    struct Case {
        std::string text;
        std::string echoed;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"Fps", R"("Fps")"},
        {"\x1b[31mred\a", R"("\x1b[31mred\x07")"},
        {std::string("a\0b", 3), R"("a\x00b")"},
        {"tab\there\r\n", R"("tab\x09here\x0d\x0a")"},
        {"del\x7f", R"("del\x7f")"},
        {"csi\xc2\x9b"
         "2J",
         R"("csi\xc2\x9b2J")"},                                       // U+009B, a C1 control
        {"caf\xc3\xa9 \xe2\x9c\x93", "\"caf\xc3\xa9 \xe2\x9c\x93\""}, // é and ✓ stay as they are
        {"bad\xff\xc3", R"("bad\xff\xc3")"},   // not UTF-8: a stray byte, a cut-off one
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"}, // a surrogate is not UTF-8 either
        {std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
        {std::string(81, 'x'), "\"" + std::string(80, 'x') + "\"..."},
        {std::string(12 << 20, 'x'), "\"" + std::string(80, 'x') + "\"..."},
        // Characters are counted, not bytes: 80 two-byte letters are shown whole, never half of one.
        {std::string(79, 'x') + "\xc3\xa9" + "y", "\"" + std::string(79, 'x') + "\xc3\xa9\"..."},
        {std::string(81, '\x1b'), "\"" +
                                      [] {
                                          std::string s;
                                          for (int i = 0; i < 80; ++i) {
                                              s += "\\x1b";
                                          }
                                          return s;
                                      }() +
                                      "\"..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Echoed(c.text), c.echoed) << c.echoed;
    }
}

TEST(Echo, PrintableShowsTheWholeTextWithoutQuotes) {
    const std::string longPath = "/home/user/" + std::string(300, 'd') + "/x.json";
    EXPECT_EQ(Printable(longPath), longPath);
    EXPECT_EQ(Printable("star set /a/b\x1b]0;t\a.json skipped: \"x\""),
              R"(star set /a/b\x1b]0;t\x07.json skipped: "x")");
    EXPECT_EQ(Printable("two\nlines"), R"(two\x0alines)");
}

} // namespace
} // namespace stardrift
