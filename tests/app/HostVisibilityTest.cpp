// The visibility rule the frame loop follows, from the wallpaper host's screen reports.
#include "app/hosts/HostVisibility.h"
#include "backends/fake/FakeWallpaperHost.h"

#include <gtest/gtest.h>

namespace stardrift {
namespace {

// Feeds screen reports through a fake host and checks the yes or no answer the rule gives, then
// that the rule's handler leaves the host along with it. A status value outside the named ones
// counts as seen.
TEST(HostVisibility, TheLockScreenShowsTheWallpaperTheScreenOffAndAlwaysOnDisplayDoNot) {
    struct Case {
        ScreenStatus report;
        bool seen;
    };
    for (const Case& c : {Case{ScreenStatus::LockedAndOff, false}, Case{ScreenStatus::LockedAndAOD, false},
                          Case{ScreenStatus::LockedAndOn, true}, Case{ScreenStatus::Unlocked, true},
                          Case{static_cast<ScreenStatus>(7), true}}) {
        FakeWallpaperHost host;
        HostVisibility visibility(host);
        EXPECT_TRUE(visibility.CanBeSeen()) << "seen before any report";
        // Hidden first, because the rule starts out as seen: a true result below must then come
        // from the second report.
        host.ReportScreenStatus(ScreenStatus::LockedAndOff);
        host.ReportScreenStatus(c.report);
        EXPECT_EQ(visibility.CanBeSeen(), c.seen) << static_cast<int>(c.report);
    }
}

TEST(HostVisibility, StopsListeningWhenGone) {
    FakeWallpaperHost host;
    {
        // The inner scope destroys the rule while the host lives on.
        HostVisibility visibility(host);
        EXPECT_EQ(host.ScreenStatusHandlerCount(), 1u);
    }
    EXPECT_EQ(host.ScreenStatusHandlerCount(), 0u);
    host.ReportScreenStatus(ScreenStatus::Unlocked); // reaches nothing that is gone
}

} // namespace
} // namespace stardrift
