// Tests of the colour document: the exact bytes the writer produces, bit-exact round trips of
// awkward floats, the documents the reader accepts and the ones it rejects with which message,
// and independence from the process locale.

#include "settings/ColorDocument.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace stardrift {
namespace {

// NaN compares unequal even to itself, so expected colours that hold this value have to go through
// SameFloat, never through ==. Negating it flips only the sign bit, and the writer is expected to
// print "NaN" for both.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Ends right after the opening <Color> tag, with no whitespace, so a test appends the four
// elements and the closing tag to get a whole document. The raw string pieces are joined by the
// compiler.
const std::string kHeader = R"(<?xml version="1.0" encoding="utf-8"?>)"
                            R"(<Color xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
                            R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema">)";

// Same float in the sense that matters here: identical bits, or both NaN (a NaN's payload is
// not part of the document).
bool SameFloat(float a, float b) {
    // NaN comes first because two NaNs can differ in their bits: kNaN and -kNaN would fail the
    // comparison below. One NaN against an ordinary number is still a mismatch.
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // Bits instead of ==, because 0.0f == -0.0f is true while their bits are 0x00000000 and
    // 0x80000000. A lost minus sign therefore fails the test.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

::testing::AssertionResult SameColor(const Color& expected, const Color& actual) {
    if (SameFloat(expected.r, actual.r) && SameFloat(expected.g, actual.g) &&
        SameFloat(expected.b, actual.b) && SameFloat(expected.a, actual.a)) {
        return ::testing::AssertionSuccess();
    }
    // Both colours are printed through the writer under test, so the message shows -0 apart from
    // 0, which a plain comparison of values would hide.
    return ::testing::AssertionFailure()
           << "expected " << WriteColorDocument(expected) << "\n     got " << WriteColorDocument(actual);
}

// Spells out the whole text instead of using kHeader, so a mistake in that constant cannot hide
// here. It pins the order r, g, b, a, the absence of whitespace between elements and the absence
// of a final newline.
TEST(ColorDocumentWrite, ProducesTheExactDocument) {
    EXPECT_EQ(
        WriteColorDocument(Color{0.2f, 0.4f, 0.6f, 0.8f}),
        R"(<?xml version="1.0" encoding="utf-8"?><Color xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
        R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema"><r>0.2</r><g>0.4</g><b>0.6</b><a>0.8</a></Color>)");
}

// Shortest means the fewest digits that still name the same float, not a fixed precision. The
// float nearest to 1/3 is about 0.333333343, and 0.33333334 is enough to single it out; 0.8f is
// really about 0.800000012, yet "0.8" already names it.
TEST(ColorDocumentWrite, WritesEachNumberInItsShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The smallest denormal is about 1.4e-45, but one digit identifies it, hence "1e-45". Plain or
    // exponent notation also depends on length: 16777216 takes 8 characters against 13 for
    // 1.6777216e+07, while 1e-07 is shorter than 0.0000001. Exponents have a sign and at least two
    // digits, and negative zero keeps its sign.
    const Case cases[] = {
        {0.8f, "0.8"},
        {0.1f, "0.1"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {-1.5f, "-1.5"},
        {1.0f / 3.0f, "0.33333334"},
        {1e-7f, "1e-07"},
        {1.17549435e-38f, "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {FLT_MAX, "3.4028235e+38"},
        {16777216.0f, "16777216"},
        {kNaN, "NaN"},
        {-kNaN, "NaN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // In every slot, so a mix-up of the element names or their order shows.
        EXPECT_EQ(WriteColorDocument(Color{c.value, 0.5f, 0.25f, 1.0f}),
                  kHeader + "<r>" + c.text + "</r><g>0.5</g><b>0.25</b><a>1</a></Color>");
        // The value moves from the first slot to the last. The fixed components 0.5, 0.25 and 1
        // are exact in binary and differ from each other, so their texts are certain and a swap
        // changes the document.
        EXPECT_EQ(WriteColorDocument(Color{0.5f, 0.25f, 1.0f, c.value}),
                  kHeader + "<r>0.5</r><g>0.25</g><b>1</b><a>" + c.text + "</a></Color>");
    }
}

// Needs no expected text: whatever the writer chooses, the reader must turn it back into the same
// bits. The exact spelling is the business of the write tests.
TEST(ColorDocumentRoundTrip, ReadsBackTheSameBits) {
    // Chosen where digits or range run out. The neighbours of 1 are about 1.0000001 and
    // 0.99999994, which six digits would merge into 1; the denormals have fewer significant bits
    // than normal floats; the values around FLT_MAX must not round up to infinity on the way back.
    const float values[] = {
        0.0f,
        -0.0f,
        1.0f,
        -1.0f,
        0.1f,
        0.2f,
        0.8f,
        1.0f / 3.0f,
        3.14159265f,
        std::nextafter(1.0f, 2.0f),
        std::nextafter(1.0f, 0.0f),
        16777217.0f, // rounds to 16777216: the text must name that float, not the literal
        1e-7f,
        FLT_MIN,
        std::nextafter(FLT_MIN, 0.0f), // largest denormal
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        3.0e-40f,
        FLT_MAX,
        -FLT_MAX,
        std::nextafter(FLT_MAX, 0.0f),
        kInf,
        -kInf,
        kNaN,
    };
    for (const float value : values) {
        // The bits identify the value in a failure message, where default decimal output has six
        // digits and would show neighbouring floats alike.
        SCOPED_TRACE(::testing::Message() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value));
        for (int slot = 0; slot < 4; ++slot) {
            // Built anew for each slot, so exactly one component holds the tested value and the
            // others keep their distinct defaults.
            Color color{0.25f, 0.5f, 0.75f, 1.0f};
            // Maps slot 0 to 3 onto r, g, b and a, so that one loop can reach every component.
            float* components[] = {&color.r, &color.g, &color.b, &color.a};
            *components[slot] = value;
            const Result<Color> read = ReadColorDocument(WriteColorDocument(color));
            // ASSERT rather than EXPECT, because the next line dereferences the result and needs a
            // colour in it.
            ASSERT_TRUE(read) << read.Error();
            EXPECT_TRUE(SameColor(color, *read));
        }
    }
}

// Each case pairs a document with the colour it must give. The comparison is by SameColor, so an
// expected -0.0f demands the sign and an expected kNaN accepts whatever NaN the reader makes.
TEST(ColorDocumentRead, AcceptsWhatTheRecordReaderAccepts) {
    struct Case {
        const char* name;
        std::string document;
        Color expected;
    };
    // Only direct children of the root in no namespace count. In the unknown elements case the
    // <r>9</r> inside <other> neither replaces the 1 nor makes a duplicate, and <p:g> and the <b>
    // in urn:other leave g and b at 0. Text is joined before it is parsed: CDATA "0." followed by
    // "5" gives 0.5, and "0.", "2" and "5" around a comment and an instruction give 0.25. Numbers
    // too small for a float become zero with their sign, so -1e-99999 reads as -0.
    const std::vector<Case> cases = {
        {"as written", WriteColorDocument(Color{0.2f, 0.4f, 0.6f, 0.8f}), {0.2f, 0.4f, 0.6f, 0.8f}},
        {"no declaration",
         "<Color><r>0.2</r><g>0.4</g><b>0.6</b><a>0.8</a></Color>",
         {0.2f, 0.4f, 0.6f, 0.8f}},
        {"indented, CRLF, whitespace around numbers",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Color>\r\n\t<r> 0.2 </r>\r\n  <g>\n0.4\n</g>\n"
         "  <b>\t0.6</b>\n  <a>0.8\r\n</a>\n</Color>\n",
         {0.2f, 0.4f, 0.6f, 0.8f}},
        {"byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><Color><r>1</r></Color>", {1, 0, 0, 0}},
        {"any order", "<Color><a>4</a><b>3</b><g>2</g><r>1</r></Color>", {1, 2, 3, 4}},
        {"missing elements read as 0", "<Color><g>0.5</g></Color>", {0, 0.5f, 0, 0}},
        {"empty root", "<Color/>", {0, 0, 0, 0}},
        {"unknown elements, attributes and text ignored",
         "<Color note=\"x\"><extra>junk</extra><r>1</r>stray text<other><r>9</r><g/></other></Color>",
         {1, 0, 0, 0}},
        {"other namespace declarations",
         "<Color xmlns:p=\"urn:p\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"\">"
         "<r>1</r><p:g>9</p:g><b xmlns=\"urn:other\">9</b></Color>",
         {1, 0, 0, 0}},
        {"comments and instructions around",
         "<?xml version=\"1.0\"?><!-- saved --><?app hint?><Color><!-- c --><r>1</r></Color><!-- end -->",
         {1, 0, 0, 0}},
        {"number forms",
         "<Color><r>0.25</r><g>-1</g><b>2.5E-01</b><a>-0</a></Color>",
         {0.25f, -1, 0.25f, -0.0f}},
        {"more number forms", "<Color><r>+0.5</r><g>.5</g><b>5.</b><a>1e1</a></Color>", {0.5f, 0.5f, 5, 10}},
        {"special values",
         "<Color><r>NaN</r><g>INF</g><b>-INF</b><a> NaN </a></Color>",
         {kNaN, kInf, -kInf, kNaN}},
        {"largest float and denormals",
         "<Color><r>3.4028235e+38</r><g>-3.4028235E38</g><b>1e-45</b><a>1.1754942E-38</a></Color>",
         {FLT_MAX, -FLT_MAX, std::numeric_limits<float>::denorm_min(), std::nextafter(FLT_MIN, 0.0f)}},
        {"too small rounds to zero",
         "<Color><r>1e-50</r><g>-1e-99999</g><b>0.0000e-1000</b></Color>",
         {0, -0.0f, 0, 0}},
        {"character references", "<Color><r>&#48;.&#x35;</r><g>&#x31;</g></Color>", {0.5f, 1, 0, 0}},
        {"predefined entities",
         "<Color note=\"&lt;&gt;&amp;&apos;&quot;\"><x>&lt;&gt;&amp;&apos;&quot;</x><r>1</r></Color>",
         {1, 0, 0, 0}},
        {"text in pieces",
         "<Color><r><![CDATA[0.]]>5</r><g>0.<!-- c -->2<?pi x?>5</g></Color>",
         {0.5f, 0.25f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Color> read = ReadColorDocument(c.document);
        ASSERT_TRUE(read) << read.Error();
        EXPECT_TRUE(SameColor(c.expected, *read));
    }
}

TEST(ColorDocumentRead, RejectsWithAOneLineDescription) {
    struct Case {
        std::string document;
        // A fragment suffices, so a case can leave out the parts it does not pin, such as the
        // offset in some of the XML errors.
        const char* error; // a part of the expected message
    };
    // Puts a valid <g> before the <r>, so the message has to name the element at fault and not
    // merely the first one. The text goes in unescaped, which lets a case pass child elements or
    // entities as well as numbers.
    const auto withR = [](const std::string& text) { return "<Color><g>1</g><r>" + text + "</r></Color>"; };
    // Several of the rejected numbers, such as "infinity", "nan" and "0x1p3", are ones strtod
    // would take; the reader accepts only the exact spellings NaN, INF and -INF besides decimal
    // numbers. Quoted text is trimmed, escaped and, when long, cut with "...". The range limit
    // follows rounding: 3.40282357e38 lies just past the midpoint between FLT_MAX and 2^128, about
    // 3.402823568e38, so it would round to infinity. The exponent of the 0.0001e99... case does
    // not even fit a signed 64-bit integer, and must still be reported as out of range.
    const std::vector<Case> cases = {
        // The root.
        {"<Colour><r>1</r></Colour>", "root element is <Colour>, expected <Color>"},
        {"<color/>", "root element is <color>, expected <Color>"},
        {"<p:Color xmlns:p=\"urn:p\"/>", "root element is <p:Color>, expected <Color>"},
        {"<Color xmlns=\"urn:x\"><r>1</r></Color>",
         "root element <Color> is in namespace \"urn:x\", expected no namespace"},
        // The elements.
        {"<Color><r>1</r><g>2</g><r>1</r></Color>", "element <r> appears twice"},
        {"<Color><a>1</a><a/></Color>", "element <a> appears twice"},
        {withR(""), "element <r> is empty, expected a number"},
        {"<Color><b/></Color>", "element <b> is empty, expected a number"},
        {withR(" \n\t"), "element <r> holds only whitespace, expected a number"},
        {withR("<x>1</x>"), "element <r> holds child element <x>, expected a number"},
        {withR("1<x/>"), "element <r> holds child element <x>, expected a number"},
        // Numbers that cannot be read completely.
        {withR("0.5x"), "element <r> holds \"0.5x\", expected a number"},
        {withR(" 0.5 x "), "element <r> holds \"0.5 x\", expected a number"},
        {withR("1,5"), "holds \"1,5\", expected a number"},
        {withR("inf"), "holds \"inf\", expected a number"},
        {withR("nan"), "holds \"nan\", expected a number"},
        {withR("Infinity"), "holds \"Infinity\", expected a number"},
        {withR("infinity"), "holds \"infinity\", expected a number"},
        {withR("+INF"), "holds \"+INF\", expected a number"},
        {withR("-NaN"), "holds \"-NaN\", expected a number"},
        {withR("0x1p3"), "holds \"0x1p3\", expected a number"},
        {withR("1e"), "holds \"1e\", expected a number"},
        {withR("e5"), "holds \"e5\", expected a number"},
        {withR("."), "holds \".\", expected a number"},
        {withR("+-1"), "holds \"+-1\", expected a number"},
        {withR("--1"), "holds \"--1\", expected a number"},
        {withR("1 2"), "holds \"1 2\", expected a number"},
        {withR("&amp;"), "holds \"&\", expected a number"},
        {withR("0.5\n\"x\""), "holds \"0.5\\n\\\"x\\\"\", expected a number"},
        {withR(std::string(100, '7') + "x"), "holds \"7777777777777777777777777777777777777777...\""},
        // Outside the float range.
        {withR("1e39"), "element <r> holds \"1e39\", outside the range of a 32-bit float"},
        {withR("-3.5e38"), "holds \"-3.5e38\", outside the range of a 32-bit float"},
        {withR("3.40282357e38"), "outside the range of a 32-bit float"},
        {withR("0.0001e99999999999999999999"), "outside the range of a 32-bit float"},
        // Malformed XML.
        {"", "malformed XML: no root element"},
        {"  \n", "malformed XML: no root element"},
        {"<Color><r>1</r>", "malformed XML: Start-end tags mismatch at offset 14"},
        {"<Color><r>1</g></Color>", "malformed XML: Start-end tags mismatch at offset"},
        {"<Color x='1/>", "malformed XML: Error parsing element attribute at offset"},
        {"<Color a=\"1\" a=\"2\"/>", "malformed XML: attribute \"a\" appears twice on <Color>"},
        {"not xml", "malformed XML: text \"not xml\" outside the root element"},
        {"<Color/>junk", "malformed XML: text \"junk\" outside the root element"},
        {"<Color/><Color/>", "malformed XML: a second root element <Color> after <Color>"},
        {" <?xml version=\"1.0\"?><Color/>", "malformed XML: the XML declaration is not at the start"},
        {"<Color/><?xml version=\"1.0\"?>", "malformed XML: the XML declaration is not at the start"},
        // Any DOCTYPE, whatever it holds: its entities are never expanded, nothing is ever loaded.
        {"<!DOCTYPE Color><Color/>", "document has a DOCTYPE, expected none"},
        {"<?xml version=\"1.0\"?><!DOCTYPE Color [<!ENTITY x \"0.5\">]><Color><r>&x;</r></Color>",
         "document has a DOCTYPE, expected none"},
        {"<!DOCTYPE Color SYSTEM \"file:///etc/passwd\"><Color><r>1</r></Color>", "document has a DOCTYPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const Result<Color> read = ReadColorDocument(c.document);
        // A plain check instead of ASSERT, so that one wrongly accepted document does not stop the
        // remaining cases. The continue is needed because an accepted document has no error to
        // look at.
        if (read) {
            ADD_FAILURE() << "read as " << WriteColorDocument(*read);
            continue;
        }
        EXPECT_NE(read.Error().find(c.error), std::string::npos) << "error: " << read.Error();
        // Holds even for the case whose number contains a raw newline: the message must show it as
        // a backslash and an n.
        EXPECT_EQ(read.Error().find('\n'), std::string::npos) << "error: " << read.Error();
    }
}

// The process locale decides the decimal separator of strtod and printf; the document must not
// notice it.
TEST(ColorDocumentLocale, CommaDecimalLocaleChangesNothing) {
    // A null name only asks for the current locale. The answer is copied into a string because
    // later setlocale calls may overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    bool commaLocale = false;
    // Which locales are installed, and under which spelling, differs between systems. A name that
    // is not available makes setlocale return null and changes nothing.
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
        // The separator itself is checked too, since the test is worthless under a locale that has
        // a point after all.
        if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        // A locale from the list may have been set without having a comma, so the old one is put
        // back before skipping as well.
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a comma decimal separator is installed";
    }
    // All writing and reading happens here, while the comma locale is active; the results are only
    // judged after it has been restored.
    const std::string written = WriteColorDocument(Color{0.2f, 0.4f, 0.6f, 0.8f});
    const Result<Color> read =
        ReadColorDocument("<Color><r>0.2</r><g>0.4</g><b>2.5E-01</b><a>0.8</a></Color>");
    // Under this locale strtod would read "0,2" completely, as 0.2, so a reader that depended on
    // the locale would accept it.
    const Result<Color> comma = ReadColorDocument("<Color><r>0,2</r></Color>");
    // Restored before the first assertion, because a failing ASSERT_TRUE returns at once and would
    // leave the comma locale to the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(written, kHeader + "<r>0.2</r><g>0.4</g><b>0.6</b><a>0.8</a></Color>");
    ASSERT_TRUE(read) << read.Error();
    EXPECT_TRUE(SameColor(Color{0.2f, 0.4f, 0.25f, 0.8f}, *read));
    EXPECT_FALSE(comma);
}

} // namespace
} // namespace stardrift
