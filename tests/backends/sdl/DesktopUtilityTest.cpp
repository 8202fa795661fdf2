// The desktop utility's record of its calls: each one is written as the headless host writes it,
// and a link the desktop cannot open is refused in the log without anything being opened.
// Without SDL's video subsystem the clipboard is not reachable, so a share says so and shows no
// notice.
#include "backends/sdl/DesktopUtility.h"

#include "backends/fake/FakeLog.h"
#include "backends/fake/FakeMonotonicClock.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

class DesktopUtilityTest : public ::testing::Test {
protected:
    FakeLog log;
    FakeMonotonicClock clock{10.0};
    HostNotice notice;
    DesktopUtility utility{log, clock, notice, "market://details?id=%zz", true};
};

TEST_F(DesktopUtilityTest, LogsEachCallAndRefusesLinksItCannotOpen) {
    utility.OpenUriIntent("market://apps?id=x");
    utility.startReview(); // its link is malformed on purpose: nothing may open
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "utility: open market://apps?id=x",
                  "utility: cannot open \"market://apps?id=x\": expected market://details?id=PACKAGE "
                  "or market://search?q=QUERY",
                  "utility: review",
                  "utility: cannot open \"market://details?id=%zz\": the value after "
                  "\"market://details?id=\" must be percent-encoded (letters, digits, -._~ and %XX)",
              }));
}

TEST_F(DesktopUtilityTest, AnswersIsActivityAsTheHostSetsIt) {
    EXPECT_TRUE(utility.isActivity());
    utility.SetActivity(false);
    EXPECT_FALSE(utility.isActivity());
}

TEST_F(DesktopUtilityTest, ShareIsLoggedAndShowsNoNoticeWhenTheClipboardIsUnreachable) {
    utility.Share("BRISVEL App", "Hi, see this App from BRISVEL!");
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "utility: share BRISVEL App: Hi, see this App from BRISVEL!");
    EXPECT_EQ(log.lines[1].rfind("utility: cannot copy to the clipboard: ", 0), 0u) << log.lines[1];
    EXPECT_TRUE(notice.Text(clock.now).empty());
}

TEST(HostNoticeTest, ShowsForTwoSecondsAndANewNoticeReplacesTheOld) {
    HostNotice notice;
    EXPECT_TRUE(notice.Text(0.0).empty());
    notice.Show("first", 5.0);
    EXPECT_EQ(notice.Text(5.0), "first");
    EXPECT_EQ(notice.Text(6.99), "first");
    EXPECT_TRUE(notice.Text(7.0).empty());
    notice.Show("second", 6.0);
    EXPECT_EQ(notice.Text(7.5), "second");
    EXPECT_TRUE(notice.Text(8.0).empty());
}

} // namespace
} // namespace stardrift
