// Settings saved by another process reach a running app: two SQLite stores on one file stand for
// two processes. A changed entry is loaded through the settings store, written to its variable
// and applied by the scene's handler (seen in the render view); an unchanged one is not touched,
// this process's own saves never come back to it, and the random clock keeps counting unless its
// own settings changed.
#include "app/hosts/LiveSettings.h"

#include "app/App.h"
#include "app/cli/SettingsSession.h"
#include "app/hosts/BatteryRule.h"
#include "backends/fake/FakeServices.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "engine/UiWidgets.h"
#include "scene/CameraGyroRot.h"
#include "scene/RandomClock.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>

namespace stardrift {
namespace {

namespace fs = std::filesystem;

// Saves a setting through one SQLite store and checks what the app on a second store over the same
// file makes of it. The fixture creates the app, runs its first frame, starts following and then
// empties the log, so a test can compare the log whole. A test then saves through Other() or the
// app's own store, calls Follow() to read the watch and run a frame, and looks at variables,
// scene, panel or log. The last test does without the fixture, as it needs a store that cannot
// open its file.
constexpr int kStarSets = 3;

// The contents stay empty because the tests tell sets apart by name alone. The number in the name
// is the index, so star type 2 must show "set2". The app and the other session both get this list
// and so agree on how many sets there are.
std::vector<Template> StarSets() {
    std::vector<Template> sets;
    for (int i = 0; i < kStarSets; ++i) {
        sets.push_back(Template{"set" + std::to_string(i), {}, {}, {}});
    }
    return sets;
}

// A folder of its own, removed with what is in it.
struct TempFolder {
    TempFolder() {
        // mkdtemp writes the unique suffix over the X's in place, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/stardrift-live-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// This process (the app on its store, following it from its first frame on) and another (a
// settings session on a store of its own over the same file), as `stardrift settings set` is.
struct TwoProcesses {
    // stored: entries on the file before either starts.
    explicit TwoProcesses(const std::map<std::string, std::string>& stored = {}) {
        {
            // The members mine and theirs are open by now, since members are built before the
            // constructor's body runs. What has to come after these writes is the App below, so
            // that it starts on a file that already holds the entries.
            FakeLog setupLog;
            SqlitePreferenceStore setup(folder.path / "prefs.db", setupLog);
            for (const auto& [name, text] : stored) {
                EXPECT_TRUE(setup.SetString(name, text));
            }
        }
        app = std::make_unique<App>(AppServices{&fakes.log, &fakes.clock, &fakes.random, &mine},
                                    ScreenSize{1080, 2340});
        // The sets go in before the first frame, so the scene has them to choose from when it
        // starts.
        for (Template& t : StarSets()) {
            app->Assets().starsDATA.Add(std::move(t));
        }
        app->Step(1.0f / 60);
        Result<std::unique_ptr<LiveSettings>> made = LiveSettings::Create(*app, mine);
        // EXPECT and not ASSERT: a constructor cannot use ASSERT, which returns from the function.
        // After a failure live stays null.
        EXPECT_TRUE(made) << made.Error();
        if (made) {
            live = std::move(*made);
        }
        // Drops what starting up logged, so that comparing the whole log later shows only what the
        // test itself caused.
        fakes.log.lines.clear();
    }

    // The other process's store operations.
    AppSettings& Other() { return other.Store(); }
    // What the host does when the watch is readable, then one frame.
    void Follow() {
        // Reading comes before the step, so the frame that follows already runs with the new
        // values.
        live->OnReadable();
        app->Step(1.0f / 60);
    }
    const RenderView& View() { return app->BuildRenderView(1080, 2340); }

    // The order of the members matters. The folder is built first, as both stores open a file in
    // it, and removed last, after they are closed. App and live point at the stores and fakes
    // above them, so they come last and are destroyed first.
    TempFolder folder;
    FakeServices fakes;
    // A log apart from the app's, so nothing the other process reports can slip into the lines the
    // tests compare.
    FakeLog otherLog;
    SqlitePreferenceStore mine{folder.path / "prefs.db", fakes.log};
    SqlitePreferenceStore theirs{folder.path / "prefs.db", otherLog};
    SettingsSession other{AppServices{&otherLog, &fakes.clock, &fakes.random, &theirs}, StarSets()};
    std::unique_ptr<App> app;
    std::unique_ptr<LiveSettings> live;
};

// Runs a table of settings, one save each. A case names the entry, saves it as the other process
// and then checks the place where this app uses it, which for some settings is past the variable,
// in the scene or the render view.
TEST(LiveSettings, ASettingSavedElsewhereReachesItsVariableAndTheSceneInTheNextFrame) {
    struct Case {
        const char* label;
        // The name as the log line prints it. The entry on the file can carry a type at its end,
        // as in RandomStarsTypebool.
        const char* key;
        std::function<void(AppSettings&)> save;
        std::function<void(TwoProcesses&)> check;
    };
    const Color blue{0.0f, 0.1f, 0.9f, 1.0f};
    const Case cases[] = {
        {"frame rate", "Fps", [](AppSettings& s) { s.SaveFPS(7); },
         [](TwoProcesses& t) {
             EXPECT_EQ(t.app->Assets().fps.Value(), 7);
             // The setting holds a choice and not a rate: choice 7 arrives in the renderer as 20
             // frames per second.
             EXPECT_EQ(t.app->Ctx().render.targetFrameRate, 20);
         }},
        {"star set", "StarsType", [](AppSettings& s) { s.SaveStarsType(2); },
         [](TwoProcesses& t) {
             EXPECT_EQ(t.app->Assets().starsType.Value(), 2);
             ASSERT_NE(t.app->Controller().ActiveStars(), nullptr);
             EXPECT_EQ(t.app->Controller().ActiveStars()->Name(), "set2");
             EXPECT_EQ(t.app->GetScene().Find("set0"), nullptr) << "the old set is gone";
         }},
        {"background colour", "BackgroundColor", [blue](AppSettings& s) { s.SaveBackgroundColor(blue); },
         [blue](TwoProcesses& t) {
             EXPECT_EQ(t.app->Assets().backgroundColor.Value(), blue);
             EXPECT_EQ(t.View().background.base, blue);
         }},
        {"top glow", "Color1", [blue](AppSettings& s) { s.SaveColor1(blue); },
         [blue](TwoProcesses& t) {
             // Only red, green and blue come from the saved colour. Its alpha of 1 is replaced by
             // kGradientAlpha.
             EXPECT_EQ(t.View().background.glowTop, (Color{blue.r, blue.g, blue.b, kGradientAlpha}));
         }},
        {"quality", "GraphicQuality", [](AppSettings& s) { s.SaveGraphicQuality(14); },
         [](TwoProcesses& t) { EXPECT_FLOAT_EQ(t.View().renderScale, 0.3f); }},
        {"camera speed", "SpeedCamera", [](AppSettings& s) { s.SaveSpeedCamera(5); },
         [](TwoProcesses& t) { EXPECT_FLOAT_EQ(t.app->Dolly().speed, 0.02f); }},
        {"tilt strength", "GyroscopeSpeed", [](AppSettings& s) { s.SaveGyroscopeSpeed(4); },
         [](TwoProcesses& t) { EXPECT_FLOAT_EQ(t.app->Parallax().speedGyro, 22.0f); }},
        {"latitude", "Latitude", [](AppSettings& s) { s.SaveLatitude(-3350); },
         [](TwoProcesses& t) { EXPECT_EQ(t.app->Assets().latitude.Value(), -3350); }},
        {"gyroscope", "Gyroscope", [](AppSettings& s) { s.SaveGyroscope(false); },
         [](TwoProcesses& t) { EXPECT_FALSE(t.app->Assets().gyroscope.Value()); }},
        // A desktop host reads it each frame; the scene's own rate stays as it was.
        {"battery rate", "BatteryFps", [](AppSettings& s) { s.SaveBatteryFps(9); },
         [](TwoProcesses& t) {
             EXPECT_EQ(t.app->Assets().batteryFps.Value(), 9);
             // Here too the setting is a choice: 9 gives a cap of 5 frames per second.
             EXPECT_EQ(BatteryRateCap(t.app->Record(), true), 5.0);
             EXPECT_EQ(t.app->Ctx().render.targetFrameRate, 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new pair and a new file for each case, so no case sees what an earlier one saved.
        TwoProcesses p;
        c.save(p.Other());
        p.Follow();
        c.check(p);
        // The whole log is compared: one save must give one line naming one key, and applying it
        // must log nothing more.
        EXPECT_EQ(p.fakes.log.lines,
                  std::vector<std::string>{
                      std::string("stardrift: settings saved by another stardrift program: ") + c.key});
    }
}

// Counts the writes to nine variables while the other process saves, first a new value, then one
// already shown, then nothing. The counts are never reset, so fps staying at 1 shows that later
// looks added no write.
TEST(LiveSettings, OnlyTheRowsWhoseEntriesChangedAreWrittenAgain) {
    TwoProcesses p;
    std::map<std::string, int> writes;
    // Keeps the listeners' connections for the whole test. Declared after the map the listeners
    // write to, it is destroyed before it.
    std::vector<Connection> counting;
    SettingsAssets& a = p.app->Assets();
    // The generic parameter takes variables of different value types. The name is captured by
    // value, since the listener runs long after this call has returned.
    auto count = [&](auto& variable, std::string name) {
        counting.push_back(variable.AddListener([&writes, name](const auto&) { ++writes[name]; }));
    };
    count(a.fps, "fps");
    count(a.graphicQuality, "graphicQuality");
    count(a.starsType, "starsType");
    count(a.randomTimer, "randomTimer");
    count(a.randomStarsType, "randomStarsType");
    count(a.backgroundColor, "backgroundColor");
    count(a.color1, "color1");
    count(a.color2, "color2");
    count(a.rateCount, "rateCount");
    // The pointer is kept, not the name, because a rebuild of the same set would give the same
    // name on a new object.
    SceneObject* stars = p.app->Controller().ActiveStars();

    p.Other().SaveFPS(3);
    p.Follow();
    // A variable gets a key in the map only when it is written, so comparing the whole map also
    // proves that the other eight were left alone.
    EXPECT_EQ(writes, (std::map<std::string, int>{{"fps", 1}}));
    EXPECT_EQ(p.app->Controller().ActiveStars(), stars) << "the star set was not rebuilt";

    p.Other().SaveStarsType(0); // the value this process shows already
    p.Follow();
    EXPECT_EQ(writes, (std::map<std::string, int>{{"fps", 1}})) << "the same value is not written again";
    EXPECT_EQ(p.app->Controller().ActiveStars(), stars);

    p.Follow();
    EXPECT_EQ(writes, (std::map<std::string, int>{{"fps", 1}})) << "nothing arrived";
}

// Mixes this process's saves with the other's in three ways: its own alone, its own overwritten by
// the other's, and a reset followed by a foreign save.
TEST(LiveSettings, ThisProcesssOwnSavesAreNeverAppliedBack) {
    TwoProcesses p;
    int fpsWrites = 0;
    Connection counting = p.app->Assets().fps.AddListener([&](const int&) { ++fpsWrites; });
    p.app->Store().SaveFPS(4);
    // The save itself writes the variable once. That is the base for the check below, where a
    // second write would mean the entry had come back from the file.
    ASSERT_EQ(fpsWrites, 1);

    p.Follow(); // its own signal
    p.Other().SaveStarsType(1);
    p.Follow();
    EXPECT_EQ(fpsWrites, 1) << "its own fps is not loaded again when another setting comes";
    EXPECT_EQ(p.app->Assets().starsType.Value(), 1);

    // Its own save, then another process's back to the old value, both before it looks.
    p.app->Store().SaveFPS(6);
    p.Other().SaveFPS(4);
    p.Follow();
    // The file goes 4, 6, 4. Comparing with the last value read from elsewhere, not with its own
    // save of 6, would find no change and leave 6 in place.
    EXPECT_EQ(p.app->Assets().fps.Value(), 4) << "the last save wins, wherever it was made";

    // Its own reset stores the rate count but leaves the counter; nothing brings the entry back.
    p.app->Assets().rateCount.SetValue(5);
    p.fakes.log.lines.clear();
    p.app->Store().ResetSettings();
    // A foreign save after the reset makes the next look find something. If the reset's entries
    // counted as foreign, their keys would join SpeedCamera in the log line and the counter would
    // lose its 5.
    p.Other().SaveSpeedCamera(1);
    p.Follow();
    EXPECT_EQ(p.app->Assets().rateCount.Value(), 5);
    EXPECT_EQ(p.fakes.log.lines,
              (std::vector<std::string>{
                  "CAMERA ||||", "stardrift: settings saved by another stardrift program: SpeedCamera"}))
        << "the reset's own Init, then only the other process's change";
}

TEST(LiveSettings, TheRandomClockKeepsCountingUnlessItsOwnSettingsChange) {
    // Random star sets are switched on in the file before the app starts, so the clock runs from
    // the start and not through a followed change.
    TwoProcesses p(std::map<std::string, std::string>{{"RandomStarsTypebool", "1"}});
    RandomClock* clock = p.app->GetScene().Find("randomClock")->GetComponent<RandomClock>();
    ASSERT_TRUE(clock->isActive);
    // Moves time on by 100 seconds, so that a restart would give a start time different from the
    // one noted below. Without this, a restart at the same instant would go unseen.
    p.fakes.clock.AdvanceSeconds(100);
    p.app->Step(1.0f / 60);
    const std::int64_t started = clock->startTime;

    p.Other().SaveFPS(5);
    p.Other().SaveBackgroundColor({0.3f, 0.0f, 0.0f, 1.0f});
    p.Other().SaveStarsType(2);
    p.Follow();
    EXPECT_EQ(clock->startTime, started) << "the interval under way goes on";
    EXPECT_EQ(clock->maxTime, 300);
    EXPECT_TRUE(clock->isActive);

    p.Other().SaveRandomTimer(1);
    p.Follow();
    // Timer choice 1 stands for 600, where the period was 300 before.
    EXPECT_EQ(clock->maxTime, 600);
    EXPECT_GT(clock->startTime, started) << "its own period starts a new interval";

    p.Other().SaveRandomStarsType(false);
    p.Follow();
    EXPECT_FALSE(clock->isActive);
}

// Follows a saved value one step further, into the panel's widgets. Four saves wait for a single
// look, which must bring them all and log them together.
TEST(LiveSettings, ThePanelShowsTheValuesSavedElsewhere) {
    TwoProcesses p;
    const Color red{0.9f, 0.0f, 0.0f, 1.0f};
    p.Other().SaveFPS(8);
    p.Other().SaveGyroscope(false);
    p.Other().SaveBackgroundColor(red);
    p.Other().SaveBatteryFps(10);
    p.Follow();
    Overlay& overlay = p.app->GetOverlay();
    EXPECT_EQ(overlay.Find("fpsDropdown")->GetComponent<UiDropdown>()->Value(), 8);
    EXPECT_EQ(overlay.Find("batteryFpsDropdown")->GetComponent<UiDropdown>()->Value(), 10);
    EXPECT_FALSE(overlay.Find("gyroscopeToggle")->GetComponent<UiToggle>()->IsOn());
    EXPECT_FLOAT_EQ(overlay.Find("backgroundPicker.r")->GetComponent<UiSlider>()->Value(), 0.9f);
    EXPECT_EQ(p.fakes.log.lines,
              std::vector<std::string>{
                  "stardrift: settings saved by another stardrift program: Fps, Gyroscope, BackgroundColor, "
                  "BatteryFps"})
        << "one line for what one look found, in the table's order";
}

TEST(LiveSettings, TheWatchIsReadableWhenAnotherProcessSavedAndQuietOnceRead) {
    TwoProcesses p;
    // A timeout of 0 makes poll answer at once, so the signal must already be there when the save
    // returns. The result counts ready descriptors, which is 1 or 0 here.
    auto readable = [&p] {
        pollfd fd{p.live->Fd(), POLLIN, 0};
        return ::poll(&fd, 1, 0) == 1;
    };
    EXPECT_FALSE(readable());
    p.Other().SaveFPS(2);
    EXPECT_TRUE(readable());
    p.live->OnReadable();
    EXPECT_FALSE(readable());
    // No frame has run since the save, so this shows that OnReadable itself writes the variable
    // and does not leave it to the next step.
    EXPECT_EQ(p.app->Assets().fps.Value(), 2);
}

// The store's folder removed under a running app: one line, and once another process makes it
// again and saves there, the store follows the new file (its old one went with the folder).
TEST(LiveSettings, AFolderRemovedIsSaidAndFollowedAgainOnceItIsBack) {
    TwoProcesses p;
    const fs::path folder = p.folder.path;
    fs::remove_all(folder);
    p.Follow();
    EXPECT_EQ(
        p.fakes.log.lines,
        std::vector<std::string>{"stardrift: the preferences folder " + folder.string() +
                                 " was removed; settings saved elsewhere show here again once it is back"});
    p.fakes.log.lines.clear();
    for (const int fps : {2, 3}) {
        SCOPED_TRACE(fps);
        {
            // Another process opens the store afresh: it makes the folder and the file.
            FakeLog log;
            SqlitePreferenceStore again(folder / "prefs.db", log);
            SettingsSession session{AppServices{&log, &p.fakes.clock, &p.fakes.random, &again}, StarSets()};
            session.Store().SaveFPS(fps);
        }
        p.Follow();
        EXPECT_EQ(p.app->Assets().fps.Value(), fps);
    }
    EXPECT_EQ(p.fakes.log.lines,
              (std::vector<std::string>{"stardrift: the preferences folder " + folder.string() +
                                            " is back; following the settings saved there",
                                        "stardrift: settings saved by another stardrift program: Fps",
                                        "stardrift: settings saved by another stardrift program: Fps"}));
    // This process's own saves reach the new file.
    ASSERT_TRUE(p.mine.SetInt("Probeint", 7));
    FakeLog log;
    EXPECT_EQ(SqlitePreferenceStore(folder / "prefs.db", log).GetInt("Probeint"), 7);
}

// Puts a folder where the database file should be, so the store cannot open it and falls back to
// memory. Create must then return an error that names the path instead of a follower that never
// hears anything.
TEST(LiveSettings, AStoreInMemoryOnlyHasNothingToFollowAndSaysSo) {
    TempFolder folder;
    const fs::path path = folder.path / "prefs.db";
    fs::create_directory(path); // a folder: the store cannot open it
    FakeServices fakes;
    SqlitePreferenceStore prefs(path, fakes.log);
    App app(AppServices{&fakes.log, &fakes.clock, &fakes.random, &prefs}, {1080, 2340});
    const Result<std::unique_ptr<LiveSettings>> made = LiveSettings::Create(app, prefs);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.Error(),
              "the preferences in " + path.string() +
                  " are kept in memory only, so settings saved by other stardrift programs cannot "
                  "reach this one");
}

} // namespace
} // namespace stardrift
