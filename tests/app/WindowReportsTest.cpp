// The settings window's reports on the assembled app: it opens as the settings activity (the
// open-settings button shows), the set-wallpaper button's preview is entered before the next
// frame rather than inside the button's handler, and the way back reports preview false, then
// activity true, so the button shows again. `stardrift preview` opens as the preview and has no
// way back.
#include "app/hosts/WindowReports.h"

#include "app/App.h"
#include "backends/fake/FakeDeviceUtility.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"
#include "engine/UiWidgets.h"

#include <gtest/gtest.h>

#include <memory>

namespace stardrift {
namespace {

class WindowReportsTest : public ::testing::Test {
protected:
    // The window as `stardrift window` (standalone false) or `stardrift preview` opens it.
    void Open(bool standalonePreview) {
        utility.activity = !standalonePreview;
        reports = std::make_unique<WindowReports>(
            log, [this](bool on) { utility.activity = on; }, standalonePreview);
        app = std::make_unique<App>(
            AppServices{&log, &clock, &random, &prefs, nullptr, reports.get(), &utility},
            ScreenSize{1080, 2340});
        // In the order the app's handlers receive them, after the app's own.
        records.push_back(reports->AddActivityHandler(
            [this](bool on) { seen.push_back(std::string("activity ") + (on ? "true" : "false")); }));
        records.push_back(reports->AddPreviewHandler(
            [this](bool on) { seen.push_back(std::string("preview ") + (on ? "true" : "false")); }));
        reports->Start();
        app->Step(0.02f);
    }
    bool Shown(const char* name) { return app->GetOverlay().Find(name)->ActiveInHierarchy(); }
    void Click(const char* name) { app->GetOverlay().Find(name)->GetComponent<UiButton>()->Click(); }

    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;
    FakeDeviceUtility utility;
    std::unique_ptr<WindowReports> reports;
    std::unique_ptr<App> app;
    std::vector<Connection> records;
    std::vector<std::string> seen;
};

TEST_F(WindowReportsTest, TheSetWallpaperButtonOpensThePreviewAndEscapeComesBackToTheSettings) {
    Open(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"activity true"}));
    EXPECT_TRUE(log.Contains("-----ACTIVITY:True"));
    EXPECT_TRUE(Shown("openSettingsButton"));
    EXPECT_TRUE(utility.isActivity());

    Click("openSettingsButton");
    Click("setWallpaperButton");
    EXPECT_EQ(seen.size(), 1u) << "nothing is reported inside the button's handler";
    EXPECT_TRUE(Shown("settingsPanel"));

    reports->TakePreviewRequest();
    EXPECT_TRUE(reports->InPreview());
    EXPECT_FALSE(utility.isActivity());
    EXPECT_FALSE(Shown("settingsPanel"));
    EXPECT_FALSE(Shown("openSettingsButton"));
    reports->TakePreviewRequest();
    EXPECT_EQ(seen, (std::vector<std::string>{"activity true", "preview true"})) << "taken once";

    EXPECT_TRUE(reports->LeavePreview());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"activity true", "preview true", "preview false", "activity true"}));
    EXPECT_FALSE(reports->InPreview());
    EXPECT_TRUE(utility.isActivity());
    EXPECT_TRUE(Shown("openSettingsButton")) << "the open-settings button is back";
    EXPECT_FALSE(reports->LeavePreview()) << "not in a preview: Escape closes windows instead";
}

TEST_F(WindowReportsTest, ThePreviewCommandOpensAsThePreviewWithNoWayBack) {
    Open(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"activity false", "preview true"}));
    EXPECT_TRUE(log.Contains("-----PREVIEW:True"));
    EXPECT_FALSE(utility.isActivity());
    EXPECT_FALSE(Shown("openSettingsButton"));
    EXPECT_FALSE(reports->LeavePreview());
    EXPECT_TRUE(reports->InPreview());
}

TEST_F(WindowReportsTest, AScriptsReportsPassAsWrittenAndSetWhatIsActivityAnswers) {
    Open(false);
    reports->Report(HostFlag::Activity, false);
    EXPECT_FALSE(utility.isActivity());
    EXPECT_FALSE(Shown("openSettingsButton"));
    reports->Report(HostFlag::Preview, true);
    EXPECT_TRUE(reports->InPreview());
    reports->Report(HostFlag::Dark, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"activity true", "activity false", "preview true"}));
}

} // namespace
} // namespace stardrift
