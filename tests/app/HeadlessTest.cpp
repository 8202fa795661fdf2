// The headless host end to end, logic only (no GL): scripts drive the assembled app through its
// widgets and channels as a user would, and the log and the stored entries show the roads.
#include "app/cli/HeadlessOptionValues.h"
#include "app/hosts/HeadlessHost.h"
#include "app/hosts/SimulatedClocks.h"
#include "backends/fake/FakeLog.h"
#include "backends/os/OsServices.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "engine/UiLayout.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace stardrift {
namespace {

// Draws nothing; records what it was asked, and fails to write any file named "full.png".
class FakeRenderer final : public FrameRenderer {
public:
    // Keeps a reference to the test's vector. The host owns the renderer through a unique_ptr, so
    // the test reads the calls from its own vector, which must outlive the run.
    explicit FakeRenderer(std::vector<std::string>& calls) : calls_(calls) {}
    void Draw(const RenderView&) override { calls_.push_back("draw"); }
    Status WritePng(const std::string& path) override {
        // The call is recorded before the failure is decided, so a write that fails still shows in
        // the trace and can be counted.
        calls_.push_back("write " + std::filesystem::path(path).filename().string());
        // The match includes the slash, so a bare "full.png" would be written without error. A
        // test that wants the failure has to set outDir, which puts a directory before the name.
        if (path.ends_with("/full.png")) {
            return Failure("no space left on the device");
        }
        return {};
    }

private:
    std::vector<std::string>& calls_;
};

// Draws nothing; writes, as each "PNG", how many frames it had drawn and the last one's scene time.
class FrameTimeRenderer final : public FrameRenderer {
public:
    // Keeps just the newest frame, so two shots with no draw between them get identical text. The
    // screen-off test compares whole files on that ground.
    void Draw(const RenderView& view) override {
        ++draws_;
        time_ = view.time;
    }
    Status WritePng(const std::string& path) override {
        // The temporary stream closes at the end of the statement, so the file is complete once
        // WritePng returns. The time is printed with the stream's default six significant digits,
        // 1.33333 for a third of a second past 1, which is fine enough for the 1e-3 tolerance used
        // on it.
        std::ofstream(path) << "draws=" << draws_ << " time=" << time_;
        return {};
    }

private:
    int draws_ = 0;
    double time_ = 0.0;
};

// Draws nothing; writes, as each "PNG", the sideways position of the camera in the frame last drawn.
class CameraRenderer final : public FrameRenderer {
public:
    // Overwrites the position on each frame, so a shot shows where the camera stood in the last
    // drawn frame and nothing of its path there.
    void Draw(const RenderView& view) override { x_ = view.camera.pose.position.x; }
    Status WritePng(const std::string& path) override {
        std::ofstream(path) << x_;
        return {};
    }

private:
    float x_ = 0.0f;
};

// A build given a store id, a maker and the three pages: every link button is shown.
AppIdentity StoreBuild() {
    // Every field that brings up a link button is filled in. The tests check the texts made from
    // these values word for word, so a change here has to be made there too.
    AppIdentity id;
    id.packageId = "org.example.stardrift";
    id.publisher = "Example Maker";
    id.websiteUrl = "https://example.org/stardrift";
    id.facebookUrl = "https://example.org/facebook";
    id.twitterUrl = "https://example.org/twitter";
    return id;
}

// Gives each test its own directory for the script, the settings database and the shots. Run
// drives the host and leaves its output in lastOut and its log lines in log; the Stored, Stat and
// Shot helpers then read the results back. The database outlives a single Run, so a later run in
// the same test starts with what an earlier one stored.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/stardrift-headless-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Set by Run alone, where the stats line ends up. Layout and the tests that call RunHeadless
    // themselves use their own stream and leave this at the last Run.
    std::string lastOut;
    // Logic only unless renderers is given.
    int Run(const std::string& script, HeadlessOptions options = {},
            const FrameRendererFactory& renderers = {}) {
        // The stream is a temporary, closed and flushed before the host opens the file. A script
        // left by an earlier Run is replaced.
        std::ofstream(dir / "script.txt") << script;
        options.script = (dir / "script.txt").string();
        options.prefs = (dir / "p.db").string();
        // An empty std::function converts to false, so leaving the factory out is what makes a run
        // logic only. Whatever the caller put in options.render is overwritten, as are the script,
        // the prefs and the start time.
        options.render = static_cast<bool>(renderers);
        // A fixed start of 1,800,000,000 seconds after 1970 in ticks of 100 ns, ten million to the
        // second, so that a run does not depend on the day it is made.
        options.startUtcTicks = 1'800'000'000LL * 10'000'000LL;
        std::ostringstream out;
        // Cleared for each run, so that Count and log.lines speak of the last run only and a test
        // may call Run several times.
        log.Clear();
        const int status = RunHeadless(options, out, log, renderers);
        lastOut = out.str();
        return status;
    }
    // The frames a run of one simulated second makes: the frame clock follows the target rate.
    std::string FramesInOneSecond(const std::string& script) {
        HeadlessOptions o;
        o.seconds = 1.0;
        o.stats = true;
        EXPECT_EQ(Run(script, o), 0) << (log.lines.empty() ? "" : log.lines.back());
        // Cuts the line after the frames figure: in "stats frames=60 drawn=..." the search for a
        // space starts at "frames=", past the one after "stats", and the result is "stats
        // frames=60".
        return lastOut.substr(0, lastOut.find(' ', lastOut.find("frames=")));
    }
    std::optional<std::int32_t> StoredInt(const std::string& name) {
        // The store gets a log of its own, so that nothing it may report on opening lands among
        // the lines of the run under test. The database is opened afresh, so the value read is the
        // one in the file; an empty optional means no such entry.
        FakeLog quiet;
        SqlitePreferenceStore prefs(dir / "p.db", quiet);
        return prefs.GetInt(name);
    }
    std::optional<std::string> StoredString(const std::string& name) {
        FakeLog quiet;
        SqlitePreferenceStore prefs(dir / "p.db", quiet);
        return prefs.GetString(name);
    }
    // Each element's rectangle on the screen, as --list-names prints it inside the activity.
    std::map<std::string, ScreenRect> Layout(AppIdentity identity = BuildIdentity()) {
        HeadlessOptions o;
        o.identity = std::move(identity);
        // Lists at the default screen size, so the rectangles fit the scripts of runs that leave
        // width and height alone. The identity matters too, since missing buttons let the others
        // close up.
        o.listNames = true;
        o.activity = true;
        o.prefs = (dir / "p.db").string();
        std::ostringstream out;
        EXPECT_EQ(RunHeadless(o, out, log, {}), 0);
        std::map<std::string, ScreenRect> rects;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream f(line);
            std::string type, name, kind, shown;
            ScreenRect r;
            // Channel lines fail at the type test and are left out. For "element,
            // openSettingsButton, button, shown, 880, 40, 160, 160" the tabs split off four words
            // and the stream reads the four numbers; the option names after a drop-down's
            // rectangle stay unread. The shown field is read but not tested, because the controls
            // inside the closed panel are listed as hidden and their places are needed all the
            // same.
            if (std::getline(f, type, '\t') && type == "element" && std::getline(f, name, '\t') &&
                std::getline(f, kind, '\t') && std::getline(f, shown, '\t') &&
                f >> r.x >> r.y >> r.width >> r.height) {
                rects[name] = r;
            }
        }
        return rects;
    }
    // The numbers as script words.
    static std::string Numbers(std::initializer_list<float> numbers) {
        std::string words;
        for (float n : numbers) {
            // to_string prints six decimals, so {960, 120} becomes "960.000000 120.000000", with a
            // space between the words but none at either end.
            words += (words.empty() ? "" : " ") + std::to_string(n);
        }
        return words;
    }
    static std::string Centre(const ScreenRect& r) {
        // The open button at 880, 40 and 160 pixels square gives the point 960, 120.
        return Numbers({r.x + r.width / 2, r.y + r.height / 2});
    }
    std::size_t Count(std::string_view line) const { return log.Count(line); }
    // The figure after " NAME=" in the stats line.
    double Stat(const std::string& name) const {
        // The leading space keeps a name from matching the tail of a longer one. The figure starts
        // after that space, the name and the equals sign, hence the 2, and stod stops at the next
        // space. A missing figure reads as -1, which fails the lower bounds the tests put on it.
        const std::size_t at = lastOut.find(" " + name + "=");
        return at == std::string::npos ? -1.0 : std::stod(lastOut.substr(at + name.size() + 2));
    }
    // What a FrameTimeRenderer wrote as shot name: "draws=N time=T".
    std::string Shot(const std::string& name) const {
        // Reads the first line only, which is all the two renderers write. A shot that was not
        // written gives an empty string.
        std::ifstream in(dir / name);
        std::string text;
        std::getline(in, text);
        return text;
    }
    // Needs a text with "time=" in it, so it suits the shots of FrameTimeRenderer and not those of
    // CameraRenderer. From "draws=60 time=1.5" it returns 1.5.
    static double ShotTime(const std::string& shot) { return std::stod(shot.substr(shot.find("time=") + 5)); }
    static FrameRendererFactory FrameTimes() {
        return [](int, int) -> Result<std::unique_ptr<FrameRenderer>> {
            // Each call makes a new renderer with its counts at zero, whatever size is asked for,
            // so runs do not share draws or times.
            return std::unique_ptr<FrameRenderer>(std::make_unique<FrameTimeRenderer>());
        };
    }

    std::filesystem::path dir;
    FakeLog log;
};

TEST_F(HeadlessTest, StartUpRunsInOrder) {
    ASSERT_EQ(Run("at 0.1 quit\n"), 0);
    // Stops the test here if too little was logged, because the lines below index into the log.
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "-----ACTIVITY:False");
    EXPECT_EQ(log.lines[1], "-----PREVIEW:False");
    const auto camera = std::find(log.lines.begin(), log.lines.end(), "CAMERA ||||");
    ASSERT_NE(camera, log.lines.end());
    EXPECT_EQ(*(camera + 1), "ZOOM ||||") << "the controller applies, then the zoom opens the lens";
}

TEST_F(HeadlessTest, ASettingChangedInTheOverlayIsStoredAndApplied) {
    // The order of the script matters. Outside the activity the settings button is hidden, and the
    // drop-down is hidden until the panel is open; a command on a hidden element ends the run with
    // status 2.
    ASSERT_EQ(Run("at 0 host activity true\n"
                  "at 0.1 click openSettingsButton\n"
                  "at 0.2 select fpsDropdown 3\n"
                  "at 0.3 click closeSettingsButton\n"
                  "at 0.5 quit\n"),
              0)
        << log.lines.back();
    // The stored number is the index of the chosen option, not a rate in frames per second.
    EXPECT_EQ(StoredInt("Fpsint"), 3);
    EXPECT_EQ(Count("-----ACTIVITY:True"), 1u);
}

TEST_F(HeadlessTest, TapsAndDragsUseTheOverlayAsAUserDoesAndSwipesOutsideThePanelStillMoveTheCamera) {
    std::map<std::string, ScreenRect> at = Layout();
    const ScreenRect fps = at["fpsDropdown"], slider = at["gyroSpeedSlider"], panel = at["settingsPanel"];
    // Looking up an unlisted name with [] makes an empty rectangle, so a zero height here means
    // that the name was not found. For the point below, the list starts one height under the top
    // of the drop-down, so option 3 spans heights 4 to 5 and its middle is at 4.5.
    ASSERT_GT(fps.height, 0.0f);
    // The frame-rate list opens below its drop-down (it fits there), each option as high as it.
    const std::string option3 = Numbers({fps.x + fps.width / 2, fps.y + fps.height * 4.5f});
    // From the track's left end three quarters along: 0..4 there is 3.
    const float sliderY = slider.y + slider.height / 2;
    // Starts one pixel inside the track so that the press lands on the slider. Three quarters of a
    // 0 to 4 range is 3, the value checked in the store.
    const std::string alongSlider =
        Numbers({slider.x + 1, sliderY, slider.x + slider.width * 0.75f, sliderY}) + " 0.3";
    const std::string settings = "at 0.1 tap " + Centre(at["openSettingsButton"]) + "\n" + "at 0.2 tap " +
                                 Centre(fps) + "\n" + "at 0.3 tap " + option3 + "\n" + "at 0.4 drag " +
                                 alongSlider + "\n" + "at 0.8 tap " + Centre(at["shakeToggle"]) + "\n";
    // Right to left, most of the screen's width: on the panel's empty lower band, and below it.
    const float band = panel.y + panel.height - 30, below = panel.y + panel.height + 60;
    // The two swipes differ in their height y alone, so a difference in the camera comes from
    // where the finger went down and not from the length or the timing of the swipe.
    auto swipe = [&](float y) {
        return "at 0.9 drag " + Numbers({panel.x + panel.width - 50, y, panel.x + 50, y}) + " 0.3\n";
    };
    const FrameRendererFactory camera = [](int, int) -> Result<std::unique_ptr<FrameRenderer>> {
        return std::unique_ptr<FrameRenderer>(std::make_unique<CameraRenderer>());
    };
    HeadlessOptions activity;
    activity.activity = true;
    activity.outDir = dir.string();
    auto cameraX = [&](const std::string& extra) {
        // Each of the runs must start from the defaults. With the database of the run before, the
        // tap on the shake toggle would turn it back on, and the runs could not be compared.
        std::filesystem::remove(dir / "p.db");
        // The position is taken at the same simulated time in each run, so whatever else moves the
        // camera is equal in all of them and cancels out of the comparison.
        EXPECT_EQ(Run(settings + extra + "at 3.5 shot end.png\nat 3.6 quit\n", activity, camera), 0)
            << (log.lines.empty() ? "" : log.lines.back());
        return std::stof(Shot("end.png"));
    };

    // The baseline: the same taps and slider drag with no swipe after them. The stored values
    // checked next are those of this run, before the database is removed for the next one.
    const float still = cameraX("");
    EXPECT_EQ(StoredInt("Fpsint"), 3) << "the option tapped in the open list";
    EXPECT_EQ(StoredInt("GyroscopeSpeedint"), 3) << "the slider dragged three quarters along";
    EXPECT_EQ(StoredString("ShakePhonebool"), "0") << "the toggle tapped, from its default on";
    EXPECT_EQ(Count("-----ACTIVITY:True"), 1u);

    EXPECT_FLOAT_EQ(cameraX(swipe(band)), still) << "the open panel stops a swipe on its background";
    // The difference is signed, so a swipe from right to left has to raise x; a camera that moved
    // the other way would fail as well.
    EXPECT_GT(cameraX(swipe(below)) - still, 0.1f) << "outside the panel the swipe moves the camera left";
    EXPECT_EQ(StoredInt("Fpsint"), 3) << "and the settings went in as before";
}

TEST_F(HeadlessTest, ARandomThemeChangeHappensOnceWhenTheIntervalIsUp) {
    // The interval is 300 seconds of wall-clock time. The toggle goes on at 0.2; the first clock
    // step brings the elapsed time to about 299.1 s, the second to about 300.2 s, and the rest of
    // the run gives a second change the chance to show.
    ASSERT_EQ(Run("at 0 host activity true\n"
                  "at 0.1 click openSettingsButton\n"
                  "at 0.2 toggle randomToggle on\n"
                  "at 0.3 clock +299\n"
                  "at 0.4 clock +1\n"
                  "at 1 quit\n"),
              0);
    EXPECT_EQ(Count("CHANGE THEME"), 1u);
    // Which set is drawn is left open, so the test asks for an entry and a valid lower bound, not
    // for a certain index.
    const auto stored = StoredInt("StarsTypeint");
    ASSERT_TRUE(stored.has_value()) << "the drawn index is stored";
    EXPECT_GE(*stored, 0);
}

TEST_F(HeadlessTest, TheRateButtonAlternatesAndStoresTheCount) {
    HeadlessOptions store;
    // Without a package id the layout has no rateButton, and the script would be refused before
    // the first frame.
    store.identity = StoreBuild();
    ASSERT_EQ(Run("at 0 host activity true\n"
                  "at 0.1 click openSettingsButton\n"
                  "at 0.2 click rateButton\n"
                  "at 0.3 click rateButton\n"
                  "at 0.4 click rateButton\n"
                  "at 0.5 quit\n",
                  store),
              0);
    // The count before each click decides. At 0 the click asks for a review; at 1 and at 2 it
    // opens the store page, which makes two opens; after the third click 3 is stored.
    EXPECT_EQ(Count("START REVIEW : 0"), 1u);
    EXPECT_EQ(Count("RATE IT : 1"), 1u);
    EXPECT_EQ(Count("RATE IT : 2"), 1u);
    EXPECT_EQ(Count("utility: review"), 1u);
    EXPECT_EQ(Count("utility: open market://details?id=org.example.stardrift"), 2u);
    EXPECT_EQ(StoredInt("RateCountint"), 3);
}

TEST_F(HeadlessTest, NamesTheAppDoesNotOfferStopTheRunBeforeTheFirstFrame) {
    struct Case {
        const char* command;
        const char* why;
    };
    const Case cases[] = {
        {"click noSuchButton",
         "no element named \"noSuchButton\"; expected a name that stardrift headless --list-names prints"},
        {"raise nothing 1",
         "no channel named \"nothing\"; expected a channel that stardrift headless --list-names prints"},
        {"click fpsDropdown", "\"fpsDropdown\" is a drop-down; expected a button for click"},
        {"click settingsPanel", "\"settingsPanel\" is an image; expected a button for click"},
        {"select shareButton 1", "\"shareButton\" is a button; expected a drop-down for select"},
        {"toggle gyroSpeedSlider on", "\"gyroSpeedSlider\" is a slider; expected a toggle for toggle"},
        {"slide shakeToggle 1", "\"shakeToggle\" is a toggle; expected a slider for slide"},
        {"slide backgroundPicker 1", "\"backgroundPicker\" is a group; expected a slider for slide"},
        {"select fpsDropdown 11", "\"fpsDropdown\" has options 0..10, not 11"},
        {"select fpsDropdown -1", "\"fpsDropdown\" has options 0..10, not -1"},
        {"select starsDropdown 8", "\"starsDropdown\" has options 0..7, not 8"}, // the sets loaded
        {"raise clockStop 1", "channel \"clockStop\" takes no value"},
        {"raise starsTypeEvent 1.5", "channel \"starsTypeEvent\" takes a whole number"},
    };
    for (const Case& c : cases) {
        bool made = false;
        // A factory has to be passed for the check to mean anything: a logic-only run would make
        // no renderer in any case. This one notes the call and then behaves like FrameTimes.
        const FrameRendererFactory watched = [&made](int w, int h) {
            made = true;
            return FrameTimes()(w, h);
        };
        HeadlessOptions o;
        o.outDir = dir.string();
        EXPECT_EQ(
            Run(std::string("at 0 host activity true\nat 0 click openSettingsButton\nat 0 shot first.png\n"
                            "at 30 ") +
                    c.command + "\n",
                o, watched),
            2)
            << c.command;
        EXPECT_EQ(log.lines.back(), std::string("stardrift: script line 4: ") + c.why);
        EXPECT_FALSE(made) << c.command << ": no renderer was made, no frame ran";
        // The first script line would log this if it ran, so a count of 0 shows that the good
        // lines were held back too.
        EXPECT_EQ(Count("-----ACTIVITY:True"), 0u) << c.command << ": no command ran";
        EXPECT_FALSE(std::filesystem::exists(dir / "first.png")) << c.command;
    }
}

TEST_F(HeadlessTest, AnElementHiddenWhenItsCommandIsReachedStopsTheRunThere) {
    HeadlessOptions o;
    o.outDir = dir.string();
    // The name, the kind and the option are all valid, so this script passes the check made before
    // the first frame. Whether an element is shown can change during a run, so that is tested when
    // the command's turn comes.
    EXPECT_EQ(Run("at 0 shot first.png\nat 0.5 select fpsDropdown 3\nat 1 shot later.png\n", o, FrameTimes()),
              2);
    EXPECT_EQ(log.lines.back(), "stardrift: script line 2: \"fpsDropdown\" is hidden, so it cannot be used")
        << "outside the settings activity the panel cannot be opened";
    EXPECT_TRUE(std::filesystem::exists(dir / "first.png")) << "the run went as far as that line";
    EXPECT_FALSE(std::filesystem::exists(dir / "later.png"));
}

// The frame-time text is drawn in screen pixels, not on the canvas: from 60 down, the screen's
// width, as high as its font (2 % of the height, whole pixels). Its element must lie there too, or
// a test or a user looking it up by its listed rectangle finds empty canvas. It shows only in the
// settings activity.
TEST_F(HeadlessTest, ListNamesPlacesTheFrameTimeLabelWhereItsTextIsDrawn) {
    struct Case {
        int width, height;
        const char* rect; // x, y, width, height as listed
    };
    // The height is cut to whole pixels, not rounded: 2 % of 1170 is 23.4 and gives 23, of 1080 is
    // 21.6 and gives 21, of 2340 is 46.8 and gives 46.
    for (const Case& c : {Case{540, 1170, "0\t60\t540\t23"}, Case{1920, 1080, "0\t60\t1920\t21"},
                          Case{1080, 2340, "0\t60\t1080\t46"}}) {
        HeadlessOptions o;
        o.listNames = true;
        o.width = c.width;
        o.height = c.height;
        o.prefs = (dir / "p.db").string();
        // The rectangle has to be the same whether the label is shown or hidden; only the one word
        // differs. The newline at the end of the expected line rules out further fields.
        for (const bool activity : {true, false}) {
            o.activity = activity;
            std::ostringstream out;
            ASSERT_EQ(RunHeadless(o, out, log, {}), 0);
            const std::string line = std::string("element\tfpsLabel\tgroup\t") +
                                     (activity ? "shown\t" : "hidden\t") + c.rect + "\n";
            EXPECT_NE(out.str().find(line), std::string::npos) << c.width << "x" << c.height << ":\n"
                                                               << out.str();
        }
    }
}

TEST_F(HeadlessTest, ListNamesPrintsEveryNameAtTheRunsSizeAndRunsNothing) {
    // The fields of each printed line, by NAME (the second field).
    const auto list = [this](int width, int height, bool activity) {
        HeadlessOptions o;
        o.listNames = true;
        o.width = width;
        o.height = height;
        o.activity = activity;
        o.prefs = (dir / "p.db").string();
        // No file of this name is made. The status of 0 expected below shows that listing does not
        // try to read the script.
        o.script = (dir / "never-read.txt").string();
        bool made = false;
        std::ostringstream out;
        log.Clear();
        EXPECT_EQ(RunHeadless(o, out, log,
                              [&made](int w, int h) {
                                  made = true;
                                  return FrameTimes()(w, h);
                              }),
                  0);
        EXPECT_FALSE(made) << "no renderer";
        std::map<std::string, std::vector<std::string>> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream f(line);
            // Splits at tabs only, because names such as "60 fps" and "a whole number" contain
            // spaces.
            for (std::string field; std::getline(f, field, '\t');) {
                fields.push_back(field);
            }
            EXPECT_GE(fields.size(), 3u) << line;
            EXPECT_TRUE(fields[0] == "element" || fields[0] == "channel") << line;
            // emplace leaves the first entry in place and reports false for a second one. Scripts
            // address elements and channels by name, so a name must not occur twice, not even once
            // as each type.
            EXPECT_TRUE(lines.emplace(fields[1], fields).second) << "listed twice: " << line;
        }
        return lines;
    };

    auto names = list(1080, 2340, true);
    using Fields = std::vector<std::string>;
    EXPECT_EQ(names["openSettingsButton"],
              (Fields{"element", "openSettingsButton", "button", "shown", "880", "40", "160", "160"}))
        << "the top-right corner, 40 pixels in";
    EXPECT_EQ(names["closeSettingsButton"],
              (Fields{"element", "closeSettingsButton", "button", "hidden", "900", "170", "120", "120"}))
        << "the panel's top-right corner";
    EXPECT_EQ(names["fpsLabel"], (Fields{"element", "fpsLabel", "group", "shown", "0", "60", "1080", "46"}))
        << "where its text is drawn";
    const Fields fps = names["fpsDropdown"];
    // Eight fields come before the options: type, name, kind, shown and the four numbers. Option i
    // is therefore field 8 + i, from 8 for the first to 18 for the eleventh. The test stops on a
    // wrong size because those fields are indexed below.
    ASSERT_EQ(fps.size(), 8u + 11u) << "the eleven frame rates follow the rectangle";
    EXPECT_EQ((Fields(fps.begin(), fps.begin() + 4)),
              (Fields{"element", "fpsDropdown", "drop-down", "hidden"}));
    EXPECT_EQ(fps[8], "60 fps");
    EXPECT_EQ(fps[18], "1 fps");
    EXPECT_EQ(names["starsDropdown"].size(), 8u + 8u) << "one option per star set loaded";
    EXPECT_EQ(names["backgroundPicker.r"][2], "slider");
    EXPECT_EQ(names["randomToggle"][2], "toggle");
    for (const auto& [name, fields] : names) {
        if (fields[0] != "element") {
            continue;
        }
        // Hidden elements are checked along with the shown ones, so a panel that would open partly
        // off the screen is caught while it is closed.
        ASSERT_GE(fields.size(), 8u) << name;
        const int x = std::stoi(fields[4]), y = std::stoi(fields[5]), w = std::stoi(fields[6]),
                  h = std::stoi(fields[7]);
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 1080 && y + h <= 2340)
            << name << " lies on the screen: " << x << " " << y << " " << w << " " << h;
    }
    struct Channel {
        const char* name;
        const char* takes;
    };
    for (const Channel& c :
         {Channel{"clockStart", "a whole number"}, Channel{"clockStop", "no value"},
          Channel{"clockAlarm", "no value"}, Channel{"clockTikTak", "a number"},
          Channel{"starsTypeEvent", "a whole number"}, Channel{"shakePhoneEvent", "no value"},
          Channel{"orientationChange", "a whole number"}, Channel{"zoomCamera", "no value"},
          Channel{"updateColor", "no value"}, Channel{"interfaceQuality", "no value"},
          Channel{"interfaceFps", "no value"}, Channel{"wallpaperQuality", "no value"},
          Channel{"wallpaperFps", "no value"}}) {
        // Comparing the whole list of fields also shows that a channel line ends after what it
        // takes, with no rectangle.
        EXPECT_EQ(names[c.name], (Fields{"channel", c.name, c.takes}));
    }

    // Half the size: the canvas fits at half scale. Outside the activity the button is hidden.
    names = list(540, 1170, false);
    // Each number is half of its value at 1080 x 2340: 880, 40, 160 and 160 become 440, 20, 80 and
    // 80.
    EXPECT_EQ(names["openSettingsButton"],
              (Fields{"element", "openSettingsButton", "button", "hidden", "440", "20", "80", "80"}));
    // A square screen: the canvas is fitted by its height and centred.
    names = list(2340, 2340, true);
    // The full height gives a scale of 1, so the canvas stays 1080 wide and the margin on each
    // side is (2340 - 1080) / 2 = 630. The button, 880 into the canvas, then starts at 630 + 880 =
    // 1510.
    EXPECT_EQ(names["canvas"], (Fields{"element", "canvas", "group", "shown", "630", "0", "1080", "2340"}));
    EXPECT_EQ(names["openSettingsButton"][4], "1510");
}

TEST_F(HeadlessTest, ABadScriptLineStopsBeforeTheFirstFrame) {
    // The good first line must not run either: the log is compared as a whole, so even the
    // start-up lines of a run would make the test fail.
    EXPECT_EQ(Run("at 0 quit\nat 1 fly away\n"), 2);
    EXPECT_EQ(
        log.lines,
        std::vector<std::string>{"stardrift: script " + (dir / "script.txt").string() +
                                 ": line 2: unknown command \"fly\"; expected one of screen, "
                                 "host, gyro, accel, shake, touch, tap, drag, swipe, clock, raise, click, "
                                 "select, toggle, slide, shot, quit"})
        << "nothing ran";
}

TEST_F(HeadlessTest, AStoredSettingIsAppliedAtTheNextStart) {
    // This has to come before the run that stores a rate, since all the runs here share one
    // database.
    EXPECT_EQ(FramesInOneSecond(""), "stats frames=60") << "a first start runs at the default 60 fps";
    // Stores option 7 for the last run of the test. There, one frame of 1/60 s leaves 59/60 s,
    // which is 19.7 frames at 20 fps; the last of them still starts inside the second, so 20
    // follow the first and the count is 21.
    ASSERT_EQ(Run("at 0 host activity true\nat 0 click openSettingsButton\nat 0.1 select fpsDropdown 7\n"
                  "at 0.2 click closeSettingsButton\n"),
              0);
    // The first frame runs at the default rate; the load inside it applies fpsDATA[7], 20 fps.
    EXPECT_EQ(FramesInOneSecond(""), "stats frames=21");
}

// The panel tapped open runs the scene at the interface rate (50 fps) whatever is stored; tapped
// shut, the stored wallpaper rate (here 20 fps) returns. Frames are counted on simulated time.
TEST_F(HeadlessTest, ThePanelOpenRunsAtTheInterfaceRateAndClosedAtTheStoredWallpaperRate) {
    // Stores the 20 fps option; the two counted runs below read it from the same database.
    ASSERT_EQ(Run("at 0 host activity true\nat 0 click openSettingsButton\nat 0.1 select fpsDropdown 7\n"
                  "at 0.2 click closeSettingsButton\n"),
              0);
    std::map<std::string, ScreenRect> at = Layout();
    HeadlessOptions options;
    // Starts inside the activity, so the scripts need no host command for it and the button can be
    // tapped at 0.1.
    options.activity = true;
    options.stats = true;
    const std::string open = "at 0.1 tap " + Centre(at["openSettingsButton"]) + "\n";
    ASSERT_EQ(Run(open + "at 2.1 quit\n", options), 0);
    // 0.1 s at 20 fps, then 2 s at 50 fps.
    EXPECT_NEAR(Stat("frames"), 2 + 100, 2) << lastOut;
    // The closing tap uses a rectangle listed while the panel was shut, which works because hidden
    // elements are listed with their places. As above, the tolerance of 2 covers the first frame,
    // made at the default rate, and frames cut at the switches.
    ASSERT_EQ(Run(open + "at 1.1 tap " + Centre(at["closeSettingsButton"]) + "\nat 2.1 quit\n", options), 0);
    // 0.1 s at 20 fps, 1 s at 50 fps, 1 s at 20 fps again.
    EXPECT_NEAR(Stat("frames"), 2 + 50 + 20, 2) << lastOut;
}

// A build given no store id, maker or pages has no button that would lead nowhere, and the
// buttons it has close up; its share names the app itself.
TEST_F(HeadlessTest, ABuildWithoutAStoreOrPagesShowsNoButtonForThem) {
    const std::map<std::string, ScreenRect> bare = Layout(AppIdentity{});
    for (const char* name :
         {"rateButton", "moreAppsButton", "webButton", "facebookButton", "twitterButton"}) {
        EXPECT_EQ(bare.count(name), 0u) << name;
    }
    // Both must be present before at() is used on the next line, as at() throws for a missing
    // name.
    ASSERT_TRUE(bare.count("shareButton") && bare.count("openAboutButton"));
    EXPECT_EQ(bare.at("shareButton").y, bare.at("setWallpaperButton").y + 108)
        << "the third button, second row";
    HeadlessOptions o;
    o.identity = AppIdentity{};
    ASSERT_EQ(Run("at 0 host activity true\nat 0.1 click openSettingsButton\nat 0.2 click shareButton\n"
                  "at 0.3 quit\n",
                  o),
              0);
    // The share text names the maker after "from" and falls back to the app's own name when there
    // is none. The set and the colours are the defaults, since this script changes neither.
    EXPECT_EQ(Count("utility: share stardrift App: Hi, see this App from stardrift! Stars: Celestial sphere, "
                    "background #0A0C1F, top glow #59298C, bottom glow #0D4D73"),
              1u);
}

TEST_F(HeadlessTest, EveryNamedElementRespondsToItsCommand) {
    // Points the runtime directory at the empty test directory, so that a wallpaper running in the
    // session of whoever runs the tests cannot change the outcome.
    const testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.string()); // no wallpaper runs there
    HeadlessOptions store;
    store.identity = StoreBuild();
    // A status of 0 is itself the main check: an unknown name, a wrong kind, an option out of
    // range or a hidden element would each give 2. Hence the order: the colour page is opened
    // before its sliders are used and closed before the about page opens, and the reset needs a
    // second click to confirm it.
    const int status = Run("at 0 host activity true\n"
                           "at 0.1 click openSettingsButton\n"
                           "at 0.1 select starsDropdown 1\n"
                           "at 0.1 select qualityDropdown 14\n"
                           "at 0.1 select speedDropdown 5\n"
                           "at 0.1 select randomTimerDropdown 9\n"
                           "at 0.1 slide gyroSpeedSlider 4\n"
                           "at 0.1 toggle gyroscopeToggle off\n"
                           "at 0.1 toggle shakeToggle off\n"
                           "at 0.1 toggle randomToggle on\n"
                           "at 0.1 click moreAppsButton\n"
                           "at 0.1 click facebookButton\n"
                           "at 0.1 click twitterButton\n"
                           "at 0.1 click webButton\n"
                           "at 0.1 click shareButton\n"
                           "at 0.1 click setWallpaperButton\n"
                           "at 0.2 click openColorsButton\n"
                           "at 0.3 slide backgroundPicker.r 0.5\n"
                           "at 0.3 slide color1Picker.g 0.25\n"
                           "at 0.3 slide color2Picker.b 1\n"
                           "at 0.4 click closeColorsButton\n"
                           "at 0.4 click openAboutButton\n"
                           "at 0.5 click closeAboutButton\n"
                           "at 0.6 click resetButton\n"
                           "at 0.65 click confirmResetButton\n"
                           "at 0.7 click closeSettingsButton\n"
                           "at 0.8 quit\n",
                           store);
    ASSERT_EQ(status, 0) << log.lines.back();
    // The maker's space is encoded as %20 in the store address but stays a space in the share
    // text. The text names the Spiral galaxy, because set 1 was selected before the share, and
    // still has the default colours, because the pickers are moved later.
    for (const char* call :
         {"utility: open market://search?q=pub:Example%20Maker", "utility: open https://example.org/facebook",
          "utility: open https://example.org/twitter", "utility: open https://example.org/stardrift",
          "utility: share stardrift App: Hi, see this App from Example Maker! Stars: Spiral galaxy, "
          "background "
          "#0A0C1F, top glow #59298C, bottom glow #0D4D73",
          "stardrift: open the live-wallpaper preview"}) {
        EXPECT_EQ(Count(call), 1u) << call;
    }
    // Headless, the desktop wallpaper the settings window would start is a line only.
    const Result<std::filesystem::path> self = ExecutablePath();
    ASSERT_TRUE(self.Ok());
    // The program named is the running test binary itself, and it is given this run's database, so
    // the wallpaper would use the same settings as the window that starts it.
    EXPECT_EQ(Count("stardrift: headless: would start the desktop wallpaper: " + self->string() +
                    " wallpaper --verbose --prefs " + (dir / "p.db").string()),
              1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "stardrift")) << "nothing was started";
    // The script had selected 14, so a 4 here cannot be left over from it.
    EXPECT_EQ(StoredInt("GraphicQualityint"), 4) << "the reset returned the quality to its default";
    FakeLog quiet;
    SqlitePreferenceStore prefs(dir / "p.db", quiet);
    EXPECT_TRUE(prefs.GetString("Color2Color").has_value()) << "the picker saved the colours";
}

TEST_F(HeadlessTest, ABrokenStarSetFileIsSkippedWhileTheOthersLoad) {
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "stardrift" / "stars");
    // The file is valid JSON with a shape the reader does not know, so it is the star-set reader
    // and not the JSON parser that has to turn it down.
    std::ofstream(data / "stardrift" / "stars" / "broken.json")
        << "{\"name\": \"x\", \"layers\": [{\"shape\": \"donut\"}]}";
    int status = 0;
    {
        // The inner block ends the changed environment with the run; status is declared outside so
        // that it can be checked afterwards.
        const testing::ScopedEnv env("XDG_DATA_HOME", data.string());
        status =
            Run("at 0 host activity true\nat 0.1 click openSettingsButton\nat 0.2 select starsDropdown 6\n");
    }
    EXPECT_EQ(status, 0) << log.lines.back();
    // Matches the start of the line and the file name apart, because a path stands between them
    // and the reason follows; rfind with position 0 tests the prefix only.
    const auto skipped = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.rfind("stardrift: star set ", 0) == 0 &&
               l.find("broken.json skipped: ") != std::string::npos;
    });
    EXPECT_NE(skipped, log.lines.end()) << "one line names the file and the problem";
    EXPECT_EQ(StoredInt("StarsTypeint"), 6) << "the built-in sets still load";
}

TEST_F(HeadlessTest, ShotsAreWrittenAfterTheirFrameIsDrawnAndAFailedOneFailsTheRun) {
    std::vector<std::string> calls;
    const FrameRendererFactory fake = [&calls](int, int) -> Result<std::unique_ptr<FrameRenderer>> {
        return std::unique_ptr<FrameRenderer>(std::make_unique<FakeRenderer>(calls));
    };
    HeadlessOptions o;
    // Neither of the two levels exists yet, so the host has to make the parent directory as well.
    o.outDir = (dir / "frames" / "new").string();
    // The failing shot stands in the middle: a.png shows that writing worked, b.png that the run
    // went on, and the status of 1 that the failure was still kept until the end.
    EXPECT_EQ(Run("at 0 shot a.png\nat 0.1 shot full.png\nat 0.2 shot b.png\nat 0.3 quit\n", o, fake), 1)
        << "a shot that could not be written fails the run, and the later ones are still written";
    EXPECT_TRUE(std::filesystem::is_directory(o.outDir)) << "the output directory is made on demand";
    EXPECT_EQ(Count("stardrift: wrote " + o.outDir + "/a.png"), 1u);
    EXPECT_EQ(Count("stardrift: shot " + o.outDir + "/full.png failed: no space left on the device"), 1u);
    EXPECT_EQ(Count("stardrift: wrote " + o.outDir + "/b.png"), 1u);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "draw") << "the first shot waits for its frame";
    EXPECT_EQ(calls[1], "write a.png");
    // A failed write is not tried again on a later frame.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "write full.png"), 1);
}

TEST_F(HeadlessTest, WhileTheScreenIsOffNothingIsDrawnAndTheThemeTimerCatchesUpAfterwards) {
    HeadlessOptions o;
    o.outDir = dir.string();
    o.stats = true;
    // Six simulated minutes locked with the screen off; the 300 s theme interval is due inside them.
    ASSERT_EQ(Run("at 0 host activity true\n"
                  "at 0.1 click openSettingsButton\n"
                  "at 0.2 toggle randomToggle on\n"
                  "at 0.3 click closeSettingsButton\n"
                  "at 1 host screen LockedAndOff\n"
                  "at 60 shot locked.png\n"
                  "at 330 shot due.png\n"
                  "at 361 host screen Unlocked\n"
                  "at 361 shot unlocked.png\n"
                  "at 362 quit\n",
                  o, FrameTimes()),
              0)
        << log.lines.back();

    // A loose lower bound of 18,000 frames. At the default 60 fps, 362 seconds make about 21,700,
    // and the short time with the panel open at 50 fps changes little.
    EXPECT_GT(Stat("frames"), 360 * 50) << lastOut << "simulated time ran through the lock";
    // About one second is seen before the lock and one after it, near 120 frames at 60 fps. More
    // than 60 shows that drawing resumed after the unlock.
    EXPECT_GT(Stat("drawn"), 60);
    EXPECT_LT(Stat("drawn"), 3 * 60) << lastOut << "about two seen seconds were drawn, not six minutes";

    const std::string locked = Shot("locked.png");
    EXPECT_NEAR(ShotTime(locked), 1.0, 0.05) << locked << ": the frame last drawn before the lock";
    // The text holds the draw count as well as the time, so equality means that not one frame was
    // drawn between the shots at 60 and at 330 seconds.
    EXPECT_EQ(Shot("due.png"), locked) << "nothing was drawn in between";

    EXPECT_EQ(Count("CHANGE THEME"), 1u) << "the wall-clock timer fired once across the gap";
    // The interval, begun at 0.2 s, is up at about 300 s, and this shot is taken at 330 s. Its log
    // line serves as a mark: a theme change logged after it came later than it was due.
    const auto due =
        std::find(log.lines.begin(), log.lines.end(), "stardrift: wrote " + (dir / "due.png").string());
    ASSERT_NE(due, log.lines.end());
    EXPECT_NE(std::find(due, log.lines.end(), "CHANGE THEME"), log.lines.end())
        << "it fired after the unlock, not while the scene was not running";
    EXPECT_NEAR(ShotTime(Shot("unlocked.png")), ShotTime(locked) + 1.0 / 3.0, 1e-3)
        << "the first frame after the lock steps a third of a second, not six minutes";
}

TEST_F(HeadlessTest, TheLockScreenShowsTheWallpaperTheScreenOffAndAlwaysOnDisplayDoNot) {
    struct Case {
        const char* status;
        bool drawn;
    };
    for (const Case& c : {Case{"LockedAndOff", false}, Case{"LockedAndAOD", false}, Case{"LockedAndOn", true},
                          Case{"Unlocked", true}}) {
        HeadlessOptions o;
        o.stats = true;
        // The report comes a quarter of the way into the run. At 60 fps about 30 of 120 frames
        // come before it, so a state that stops drawing leaves the two figures far apart.
        ASSERT_EQ(Run(std::string("at 0.5 host screen ") + c.status + "\nat 2 quit\n", o, FrameTimes()), 0);
        // Stat gives -1 for a missing figure, and two missing ones would compare equal; the lower
        // bound on the next line catches that.
        EXPECT_EQ(Stat("drawn") == Stat("frames"), c.drawn) << c.status << ": " << lastOut;
        EXPECT_GT(Stat("drawn"), 20) << c.status << ": the frames before the report are drawn";
    }
}

TEST_F(HeadlessTest, ARendererThatCannotBeMadeStopsTheRunWithItsReason) {
    const FrameRendererFactory none = [](int, int) -> Result<std::unique_ptr<FrameRenderer>> {
        return Failure("no EGL display");
    };
    // A renderer that cannot be made gives status 1, while a script that is refused gives 2.
    EXPECT_EQ(Run("at 0 quit\n", {}, none), 1);
    EXPECT_EQ(log.lines.back(),
              "stardrift: headless: cannot render (no EGL display); --no-render runs the logic only");
}

TEST_F(HeadlessTest, ALogicOnlyRunSkipsItsShots) {
    // No factory is passed, so Run turns rendering off. A skipped shot is logged but does not
    // count as a failure, unlike one that could not be written.
    EXPECT_EQ(Run("at 0 shot a.png\nat 0.1 quit\n"), 0);
    EXPECT_EQ(Count("stardrift: shot a.png skipped: nothing is rendered with --no-render"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

TEST_F(HeadlessTest, AShotBeforeAnyFrameWasSeenIsSkippedWithItsReason) {
    HeadlessOptions o;
    o.outDir = dir.string();
    // Both commands at time 0 take effect before the first frame would be drawn, so there is no
    // earlier picture to write, as there is for a shot taken during a later lock.
    EXPECT_EQ(Run("at 0 host screen LockedAndOff\nat 0 shot a.png\nat 0.1 quit\n", o, FrameTimes()), 0);
    EXPECT_EQ(Count("stardrift: shot a.png skipped: no frame has been drawn yet, the screen was never seen"),
              1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

TEST_F(HeadlessTest, AScriptThatCannotBeReadIsNamed) {
    // Calls RunHeadless directly, because Run would write a script and put its path over this one.
    HeadlessOptions o;
    o.script = (dir / "missing.txt").string();
    o.prefs = (dir / "p.db").string();
    o.render = false;
    std::ostringstream out;
    EXPECT_EQ(RunHeadless(o, out, log, {}), 2);
    EXPECT_EQ(log.lines, std::vector<std::string>{"stardrift: headless: cannot read " + o.script});
}

TEST_F(HeadlessTest, ARunFromTheLatestStartGoesOnWithoutWrappingTheClock) {
    // Run would replace the start time with its own, so the options are filled in here by hand.
    HeadlessOptions o;
    o.seconds = 1.0;
    std::ofstream(dir / "script.txt") << "at 0.5 clock +100\n";
    o.script = (dir / "script.txt").string();
    o.prefs = (dir / "p.db").string();
    o.render = false;
    // The start leaves 4,775,807 ticks below the largest 64-bit value, about 0.48 s. The clock
    // therefore reaches the limit in the one-second run even before the script adds 100 seconds at
    // 0.5.
    o.startUtcTicks = ParseStartTime("922337203685").Value();
    std::ostringstream out;
    EXPECT_EQ(RunHeadless(o, out, log, {}), 0) << "the sanitizer build stops at a wrapped tick";
}

// The host moves both clocks to each deadline of the frame grid: after a day of frames the wall
// clock has moved by the day to the tick, whatever the frame's length in ticks.
TEST(SimulatedClocks, TheWallClockKeepsToTheFrameClockOverADayOfFrames) {
    constexpr std::int64_t kStart = 1'800'000'000LL * 10'000'000LL;
    for (const double fps : {30.0, 60.0, 7.0}) {
        SimulatedClock wall(kStart, 0);
        SimulatedFrameClock frames;
        const auto day = static_cast<std::int64_t>(86400.0 * fps);
        for (std::int64_t i = 1; i <= day; ++i) {
            // Each deadline is worked out from the frame's number, not added to the last one. A
            // frame at 60 fps is 166,666.67 ticks; cutting each to whole ticks would lose
            // 3,456,000 ticks, about a third of a second, over the day's 5,184,000 frames.
            MoveClocksTo(static_cast<double>(i) * (1.0 / fps), frames, wall);
        }
        EXPECT_EQ(wall.NowUtcTicks() - kStart, 86400LL * 10'000'000LL) << fps << " fps";
    }
}

TEST(ParseStartTime, TakesIsoTimesAndUnixSecondsThatTheTicksCanHold) {
    // A tick is 100 ns, so a 64-bit count holds about 922 billion seconds on either side of 1970.
    // A number of seconds may thus fit 64 bits and still be refused, as 9223372036854775807 is
    // below.
    constexpr std::int64_t kTicks = 10'000'000;
    struct Case {
        const char* text;
        std::optional<std::int64_t> ticks;
    };
    // A time before 1970 is accepted in ISO form, where one second before gives -10,000,000 ticks,
    // but not as signed seconds. The ISO form needs its Z, and each field has to be in range for
    // its month and year, as no date is carried over into the next.
    const Case cases[] = {
        {"0", 0},
        {"1800000000", 1'800'000'000 * kTicks},
        {"922337203685", 922'337'203'685 * kTicks}, // the last second the ticks can hold
        {"2026-12-23T10:00:00Z", 1'798'020'000 * kTicks},
        {"1969-12-31T23:59:59Z", -kTicks},
        {"922337203686", std::nullopt}, // one more would wrap around to a time before 1970
        {"999999999999", std::nullopt},
        {"9223372036854775807", std::nullopt},
        {"31197-09-14T02:48:05Z", std::nullopt}, // a year past the last second
        {"2026-12-23T10:00:00", std::nullopt},
        {"2024-02-29T12:00:00Z", 1'709'208'000 * kTicks}, // a leap day
        {"2026-02-29T12:00:00Z", std::nullopt},           // not a leap year: timegm would say 1 March
        {"2026-02-30T00:00:00Z", std::nullopt},
        {"2026-06-31T00:00:00Z", std::nullopt},
        {"2026-12-23T24:00:00Z", std::nullopt},
        {"2026-12-23T10:60:00Z", std::nullopt},
        {"2026-12-23T10:00:60Z", std::nullopt},
        {"2026-00-10T10:00:00Z", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto ticks = ParseStartTime(c.text);
        // Compares whether there is a value first and stops on a difference, so that the result is
        // read below only where one exists.
        ASSERT_EQ(static_cast<bool>(ticks), c.ticks.has_value()) << c.text;
        if (c.ticks) {
            EXPECT_EQ(*ticks, *c.ticks) << c.text;
        }
    }
}

} // namespace
} // namespace stardrift
