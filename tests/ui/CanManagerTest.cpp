// The settings controller: creation, the host's reports and the state they leave, the zoom on
// unlock, the review rotation with its counter, the links built from the app's identity, share,
// preview, and the end of its life.
#include "tests/ui/UiWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace stardrift {
namespace {

using testing::UiWorld;
using Lines = std::vector<std::string>;

// Drives the settings controller with reports from a fake host and with the calls its buttons
// make, then checks the scene objects, the log lines, the recorded device calls and the stored
// counter. Each case builds its own UiWorld and calls CreateCanvas, which puts a live controller
// in that world's scene, so nothing carries over between table rows. ZoomCounter counts the raises
// of one channel; its listener captures this, so a counter must stay where it was made.
struct ZoomCounter {
    int raises = 0;
    Connection c;
    explicit ZoomCounter(VoidChannel& ch) : c(ch.AddListener([this] { ++raises; })) {}
};

TEST(CanManager, CreationSubscribesClosesWindowsAndShowsTheButtonOnlyInsideTheActivity) {
    for (const bool inActivity : {true, false}) {
        UiWorld w;
        w.utility.activity = inActivity;
        const auto c = w.CreateCanvas();
        EXPECT_EQ(CanManager::ins, c.manager);
        EXPECT_EQ(w.host.ScreenStatusHandlerCount(), 1u);
        EXPECT_EQ(w.host.ActivityHandlerCount(), 1u);
        EXPECT_EQ(w.host.PreviewHandlerCount(), 1u);
        EXPECT_EQ(w.host.DarkModeHandlerCount(), 1u);
        // Creation asks the device this one thing, and the call stays in the record. Tests that
        // compare calls exactly clear the list after CreateCanvas for that reason.
        EXPECT_EQ(w.utility.calls, Lines{"isActivity"});
        EXPECT_FALSE(c.window0->ActiveSelf());
        EXPECT_FALSE(c.window1->ActiveSelf());
        EXPECT_TRUE(c.windows->ActiveSelf());
        EXPECT_TRUE(c.settingsPanel->ActiveSelf()); // creation leaves the panel alone
        EXPECT_EQ(c.openSettingsButton->ActiveSelf(), inActivity);
        // The state before any report. It counts as dark, which is why a first report of Unlocked
        // raises the zoom.
        EXPECT_EQ(c.manager->LastState(), ScreenStatus::LockedAndOff);
    }
}

TEST(CanManager, ClosingWindowsHidesOnlyDirectChildren) {
    UiWorld w;
    const auto c = w.CreateCanvas();
    // nested lies inside window1, so it shows in the hierarchy only while window1 is open.
    c.manager->OnOpenWindow(c.window1);
    EXPECT_TRUE(c.nested->ActiveInHierarchy());
    c.manager->CloseALLWindows();
    EXPECT_TRUE(c.nested->ActiveSelf());         // keeps its own flag ...
    EXPECT_FALSE(c.nested->ActiveInHierarchy()); // ... and disappears with its parent
    EXPECT_TRUE(c.windows->ActiveSelf());

    // Opening an inner element sets its own flag and does not open the window around it: window1
    // is still closed below. Closing window0, which is closed already, does no harm.
    c.manager->OnOpenWindow(c.nested);
    c.manager->OnCloseWindow(c.window0);
    c.manager->OnOpenWindow(nullptr); // an unset element is skipped
    EXPECT_FALSE(c.window1->ActiveSelf());
}

// The rows pin two rules. LockedAndOn raises each time, even when repeated; Unlocked raises unless
// the report just before it was LockedAndOn, because the lit lock screen has raised the zoom by
// then. So off, on, unlocked gives 0, 1, 1, while off, unlocked gives 0, 1.
TEST(CanManager, ScreenReportsRaiseTheZoomWhenTheLockScreenLightsOrThePhoneUnlocksFromDark) {
    using S = ScreenStatus;
    struct Case {
        std::vector<S> reports;
        std::vector<int> raisesAfterEach;
    };
    // This value raises nothing itself but replaces the last state. The Unlocked after it
    // therefore no longer follows LockedAndOn and raises again: 1, 1, 2.
    const S odd = static_cast<S>(7);
    for (const Case& t : {
             Case{{S::Unlocked}, {1}}, // first report: lastState is still LockedAndOff
             Case{{S::LockedAndOff, S::LockedAndOn, S::Unlocked}, {0, 1, 1}},
             Case{{S::LockedAndOff, S::Unlocked}, {0, 1}}, Case{{S::LockedAndAOD, S::Unlocked}, {0, 1}},
             Case{{S::Unlocked, S::Unlocked}, {1, 2}}, Case{{S::LockedAndOn, S::LockedAndOn}, {1, 2}},
             Case{{S::LockedAndOn, odd, S::Unlocked}, {1, 1, 2}}, // the odd value is stored
         }) {
        UiWorld w;
        // Listening starts before the canvas exists, so a raise during creation would show up in
        // the first expected count.
        ZoomCounter zoom(w.zoomCamera);
        const auto c = w.CreateCanvas();
        for (std::size_t i = 0; i < t.reports.size(); ++i) {
            // Each round shows the button and opens a window again, so the checks below see what
            // this report did and not what an earlier one left.
            c.manager->OnEnterActivity(true);
            c.manager->OnOpenWindow(c.window0);
            w.host.ReportScreenStatus(t.reports[i]);
            // The expected numbers are running totals since the start of the row, not raises per
            // report.
            EXPECT_EQ(zoom.raises, t.raisesAfterEach[i]) << "report " << i;
            EXPECT_EQ(c.manager->LastState(), t.reports[i]);
            EXPECT_FALSE(c.window0->ActiveSelf());           // every report closes the windows
            EXPECT_TRUE(c.openSettingsButton->ActiveSelf()); // and leaves the button alone
        }
    }
}

TEST(CanManager, ActivityAndPreviewReportsSetPanelAndButtonAndLogTheirState) {
    struct Case {
        const char* what;
        bool value;
        bool buttonShown;
        const char* line;
    };
    for (const Case& c : {
             Case{"activity", true, true, "-----ACTIVITY:True"},
             Case{"activity", false, false, "-----ACTIVITY:False"},
             Case{"preview", true, false, "-----PREVIEW:True"},
             Case{"preview", false, false, "-----PREVIEW:False"}, // false still hides the button
         }) {
        UiWorld w;
        // The button starts out shown, so in the rows that expect it hidden it is the report that
        // hid it.
        w.utility.activity = true;
        const auto cv = w.CreateCanvas();
        cv.manager->OnOpenWindow(cv.window0);
        if (std::string(c.what) == "activity") {
            w.host.ReportActivity(c.value);
        } else {
            w.host.ReportPreview(c.value);
        }
        // Comparing the whole list also proves that creating the canvas and opening a window log
        // nothing.
        EXPECT_EQ(w.log.lines, Lines{c.line});
        EXPECT_FALSE(cv.window0->ActiveSelf()) << c.line;
        // Creation leaves the panel active, so either kind of report hides it, whether its value
        // is true or false.
        EXPECT_FALSE(cv.settingsPanel->ActiveSelf()) << c.line;
        EXPECT_EQ(cv.openSettingsButton->ActiveSelf(), c.buttonShown) << c.line;
    }
}

TEST(CanManager, DarkModeReportsChangeNothing) {
    UiWorld w;
    const auto c = w.CreateCanvas();
    c.manager->OnOpenWindow(c.window0);
    // Set by hand so that the check below does not depend on what creation chose for the button.
    c.manager->SetOpenSettingsButtonActive(true);
    w.host.ReportDarkMode(true);
    EXPECT_TRUE(c.window0->ActiveSelf());
    EXPECT_TRUE(c.settingsPanel->ActiveSelf());
    EXPECT_TRUE(c.openSettingsButton->ActiveSelf());
    EXPECT_TRUE(w.log.lines.empty());
}

TEST(CanManager, HandlersAreAppendedAfterThoseOfOthers) {
    UiWorld w;
    std::vector<std::string> order;
    Connection other = w.host.AddActivityHandler([&](bool) { order.push_back("other"); });
    // The returned handles can be dropped: the controller belongs to the scene and keeps
    // listening.
    w.CreateCanvas();
    // Adds the newest log line to its entry. Finding the controller's line there shows that the
    // controller ran before this handler, and "other" at the front shows that it ran after the
    // first one.
    Connection later =
        w.host.AddActivityHandler([&](bool) { order.push_back("later:" + w.log.lines.back()); });
    w.host.ReportActivity(true);
    EXPECT_EQ(order, (Lines{"other", "later:-----ACTIVITY:True"}));
}

// A remainder of 0 asks for a review, any other opens the store page. C++ remainders take the sign
// of the dividend, so -3 gives 0 and a review, while -2 and -1 give -2 and -1 and the store page.
TEST(CanManager, ReviewAlternatesWithTheStorePageByTheCounterModuloThree) {
    struct Case {
        int count;
        bool review;
    };
    for (const Case& c : {Case{-3, true}, Case{-2, false}, Case{-1, false}, Case{0, true}, Case{1, false},
                          Case{2, false}, Case{3, true}}) {
        UiWorld w;
        AppIdentity store;
        store.packageId = "org.example.stardrift";
        store.publisher = "Example Maker";
        const auto cv = w.CreateCanvas(store);
        w.utility.calls.clear();
        w.assets.rateCount.SetValue(c.count);
        int writes = 0;
        // Added after SetValue, so only the controller's own write is counted.
        Connection seen = w.assets.rateCount.AddListener([&](const std::int32_t&) { ++writes; });

        cv.manager->OnStartReview();
        const std::string n = std::to_string(c.count);
        if (c.review) {
            EXPECT_EQ(w.log.lines, Lines{"START REVIEW : " + n});
            EXPECT_EQ(w.utility.calls, Lines{"startReview"});
        } else {
            EXPECT_EQ(w.log.lines, Lines{"RATE IT : " + n});
            EXPECT_EQ(w.utility.calls, Lines{"OpenUriIntent market://details?id=org.example.stardrift"});
        }
        // The log shows the count the choice was made on; the stored value is already one higher.
        EXPECT_EQ(w.assets.rateCount.Value(), c.count + 1);
        EXPECT_EQ(writes, 1);
    }
}

TEST(CanManager, TheCounterWrapsAtTheLargestIntegerAndKeepsItsSignForTheRotation) {
    UiWorld w;
    const auto c = w.CreateCanvas();
    w.assets.rateCount.SetValue(INT_MAX); // INT_MAX % 3 == 1: the store page
    c.manager->OnStartReview();
    // Signed overflow is undefined in C++, so the controller has to add in a way that is defined
    // to wrap; a plain increment of an int would not do.
    EXPECT_EQ(w.assets.rateCount.Value(), INT_MIN);
    c.manager->OnStartReview(); // INT_MIN % 3 == -2: the store page again
    EXPECT_EQ(w.log.lines, (Lines{"RATE IT : 2147483647", "RATE IT : -2147483648"}));
    EXPECT_EQ(w.assets.rateCount.Value(), INT_MIN + 1);
}

// A build given nothing opens nothing: no invented store page, maker or address.
TEST(CanManager, LinksComeFromTheIdentityTableWithTheirQueryValuesEncoded) {
    struct Case {
        AppIdentity identity;
        Lines uris;
    };
    AppIdentity custom;
    custom.packageId = "org.example.app_2";
    custom.publisher = "Star & Co";
    custom.facebookUrl = "https://f.example/p";
    custom.twitterUrl = "https://t.example/p";
    custom.websiteUrl = "https://w.example/";
    for (const Case& c : {
             // In an empty identity each link lacks its value, and each of the five handlers then
             // opens nothing.
             Case{AppIdentity{}, {}},
             Case{custom,
                  {"market://details?id=org.example.app_2", "market://search?q=pub:Star%20%26%20Co",
                   "https://f.example/p", "https://t.example/p", "https://w.example/"}},
         }) {
        UiWorld w;
        const auto cv = w.CreateCanvas(c.identity);
        cv.manager->OnRateIt();
        cv.manager->OnGetMore();
        cv.manager->OnFacebookBotton();
        cv.manager->OnTwitterBotton();
        cv.manager->OnBrisvelBotton();
        // The list is in the order of the five calls above, so the two must change together. Only
        // the query value is encoded, with %20 for a space; the prefix "pub:" and the three full
        // addresses go out as they are.
        EXPECT_EQ(w.utility.uris, c.uris);
    }
}

TEST(CanManager, AnotherAppsStoreLinkEncodesItsIdentifier) {
    struct Case {
        const char* id;
        const char* uri;
    };
    // Here an empty identifier still opens a link, unlike the app's own store page. Encoding "&",
    // "=" and "#" keeps an identifier from adding a parameter or a fragment; dots and underscores
    // stay, and the accented letter becomes its two UTF-8 bytes, %C3%A9.
    for (const Case& c : {
             Case{"com.brisvel.other_app", "market://details?id=com.brisvel.other_app"},
             Case{"", "market://details?id="},
             Case{"a&referrer=x#y", "market://details?id=a%26referrer%3Dx%23y"},
             Case{"caf\xc3\xa9 1", "market://details?id=caf%C3%A9%201"},
         }) {
        UiWorld w;
        const auto cv = w.CreateCanvas();
        cv.manager->OnAdvEvent(c.id);
        EXPECT_EQ(w.utility.uris, Lines{c.uri});
    }
}

TEST(CanManager, ShareAndPreviewCallTheDeviceAndTheHostOnce) {
    UiWorld w;
    const auto c = w.CreateCanvas();
    w.utility.calls.clear();
    c.manager->OnShareBotton();
    c.manager->SetWallpaper();
    // No star set was added and the identity is the default one, so the text has no "Stars:" part
    // and says stardrift for both the app and its maker. The bar separates the share's title from
    // its text.
    EXPECT_EQ(w.utility.calls, Lines{"Share stardrift App|Hi, see this App from stardrift!\n"
                                     "background #0A0C1F, top glow #59298C, bottom glow #0D4D73"});
    EXPECT_EQ(w.host.openPreviewCalls, 1);
}

// The share names the maker where the build has one, and the look on screen, so whoever gets it
// can set the same star set and colours.
TEST(CanManager, AShareNamesTheMakerTheStarSetAndTheThreeColours) {
    UiWorld w;
    w.assets.starsDATA.Add(Template{"Deep field", {}, {}, {}});
    w.assets.starsDATA.Add(Template{"Spiral galaxy", {}, {}, {}});
    // The index counts from 0, so 1 picks the second template.
    w.assets.starsType.SetValue(1);
    // Channels are rounded to the nearest step: 0.5 * 255 = 127.5 gives 128, hex 80. Alpha is not
    // part of the text.
    w.assets.backgroundColor.SetValue({0.0f, 0.5f, 1.0f, 1.0f});
    w.assets.color1.SetValue({1.5f, -0.2f, 0.2f, 0.8f}); // out of range: clamped, never wrapped
    // Values near the ends tell rounding from truncation: 0.999 * 255 = 254.7 gives FF, where
    // cutting off would give FE; 0.001 gives 00 and 1/255 gives 01.
    w.assets.color2.SetValue({0.999f, 0.001f, 1.0f / 255.0f, 0.8f});
    AppIdentity identity;
    identity.name = "Sky Drift";
    identity.publisher = "Star & Co";
    const auto c = w.CreateCanvas(identity);
    w.utility.calls.clear();
    c.manager->OnShareBotton();
    EXPECT_EQ(w.utility.calls,
              Lines{"Share Sky Drift App|Hi, see this App from Star & Co!\n"
                    "Stars: Spiral galaxy, background #0080FF, top glow #FF0033, bottom glow "
                    "#FF0001"});

    w.assets.starsType.SetValue(7); // beyond the collection: the set is left out, not guessed
    w.utility.calls.clear();
    c.manager->OnShareBotton();
    ASSERT_EQ(w.utility.calls.size(), 1u);
    // The line break right before "background" shows that the comma after the star set has gone
    // along with its name.
    EXPECT_TRUE(w.utility.calls[0].ends_with("!\nbackground #0080FF, top glow #FF0033, bottom glow #FF0001"))
        << w.utility.calls[0];
}

TEST(CanManager, WithoutHostOrUtilityNothingIsCalledAndNothingBreaks) {
    UiWorld w{UiWorld::WithoutHostOrUtility};
    // With the counter unset as well, OnStartReview has neither a count to choose by nor a device
    // to call.
    w.S.rateCount = nullptr;
    const auto c = w.CreateCanvas();
    // With no utility to ask, the button stays hidden, as it does outside the activity.
    EXPECT_FALSE(c.openSettingsButton->ActiveSelf());
    c.manager->OnRateIt();
    c.manager->OnShareBotton();
    c.manager->OnStartReview();
    c.manager->SetWallpaper();
    // The world's own utility object still exists; it is only not handed to the controller, so its
    // record can prove that nothing reached it.
    EXPECT_TRUE(w.utility.calls.empty());
    EXPECT_TRUE(w.log.lines.empty());
}

TEST(CanManager, ADestroyedControllerIsNoLongerReachableAndHearsNoReports) {
    UiWorld w;
    w.CreateCanvas();
    SceneObject& canvas = w.scene.Root(0);
    w.scene.Destroy(canvas);
    // Both checks come before the next Step, so the controller must let go of ins and its handlers
    // during Destroy, not when its memory is freed.
    EXPECT_EQ(CanManager::ins, nullptr);
    EXPECT_EQ(w.host.ActivityHandlerCount(), 0u);
    // This report falls between Destroy and the freeing, the one further down after it; neither
    // may reach the controller, so the log stays empty.
    w.host.ReportActivity(true);
    w.scene.Step(0.016f); // frees it
    w.host.ReportScreenStatus(ScreenStatus::Unlocked);
    EXPECT_TRUE(w.log.lines.empty());
    EXPECT_EQ(CanManager::ins, nullptr);
}

} // namespace
} // namespace stardrift
