// The settings panel used as a user uses it, in the real window under Xvfb: the panel opened by a
// tap on the settings button, then every control tapped or dragged where `--list-names` says it
// is, judged by the entry it stores, the line it logs and the change in its own region of the
// window's shot (statistics of the region, never exact pixels); last the panel closed. Each
// control is one row of a table; one window run plays the whole table.
#include "tests/support/XvfbWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace stardrift {
namespace {

// One line of `--list-names`: "element NAME KIND shown|hidden X Y W H [OPTIONS...]".
struct Listed {
    std::string kind;
    float x = 0, y = 0, width = 0, height = 0;
    std::size_t options = 0;
    float CentreX() const { return x + width / 2; }
    float CentreY() const { return y + height / 2; }
};

std::map<std::string, Listed> ParseNames(const std::string& out) {
    std::map<std::string, Listed> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            fields.push_back(cell);
        }
        if (fields.size() < 8 || fields[0] != "element") {
            continue;
        }
        Listed e{fields[2],
                 std::stof(fields[4]),
                 std::stof(fields[5]),
                 std::stof(fields[6]),
                 std::stof(fields[7]),
                 fields.size() - 8};
        names[fields[1]] = e;
    }
    return names;
}

// What a user does to the control.
enum class Gesture {
    Tap,          // a tap on its centre
    SecondOption, // a tap opens the drop-down, a second tap picks its second option
    DragToEnd,    // a drag along the track from its left end to past its right end
    OpensWindow,  // a tap opens the window named; its close button closes it again
};

struct Control {
    const char* name;
    Gesture gesture;
    const char* entry;   // the entry stored (as `settings list --raw` names it), or "" for none
    const char* value;   // the stored text contains this
    const char* logLine; // the log holds this line after the gesture, or ""
    bool regionChanges;  // its region of the shot after differs from before
    const char* window;  // OpensWindow: the window and its close button
    const char* closeButton;
};

// The panel's own controls; their shots are taken with the panel open before and after.
const Control kPanelControls[] = {
    {"fpsDropdown", Gesture::SecondOption, "Fpsint", "1", "", true, "", ""},
    {"batteryFpsDropdown", Gesture::SecondOption, "BatteryFpsint", "1", "", true, "", ""},
    {"qualityDropdown", Gesture::SecondOption, "GraphicQualityint", "1", "", true, "", ""},
    {"speedDropdown", Gesture::SecondOption, "SpeedCameraint", "1", "", true, "", ""},
    {"randomTimerDropdown", Gesture::SecondOption, "RandomTimerint", "1", "", true, "", ""},
    {"gyroSpeedSlider", Gesture::DragToEnd, "GyroscopeSpeedint", "4", "", true, "", ""},
    {"gyroscopeToggle", Gesture::Tap, "Gyroscopebool", "0", "", true, "", ""},
    {"shakeToggle", Gesture::Tap, "ShakePhonebool", "0", "", true, "", ""},
    {"randomToggle", Gesture::Tap, "RandomStarsTypebool", "1", "", true, "", ""},
    // The first named place after the time zone's, then each slider to its northern or eastern end:
    // the sliders' entries are the last word, so the place's own are checked in AppTest.
    {"placeDropdown", Gesture::SecondOption, "", "", "", true, "", ""},
    {"latitudeSlider", Gesture::DragToEnd, "Latitudeint", "9000", "", true, "", ""},
    {"longitudeSlider", Gesture::DragToEnd, "Longitudeint", "18000", "", true, "", ""},
    // Last: a new star set changes what shows through the panel for a while.
    {"starsDropdown", Gesture::SecondOption, "StarsTypeint", "1", "", true, "", ""},
};

// The colour pickers, one slider of each, played with the colours window open.
const Control kPickerControls[] = {
    {"backgroundPicker.r", Gesture::DragToEnd, "BackgroundColorColor", "<r>1</r>", "", true, "", ""},
    {"color1Picker.r", Gesture::DragToEnd, "Color1Color", "<r>1</r>", "", true, "", ""},
    {"color2Picker.r", Gesture::DragToEnd, "Color2Color", "<r>1</r>", "", true, "", ""},
};

// Buttons that open a window, then the ones that reach outside (their region only flashes).
const Control kButtonControls[] = {
    {"openColorsButton", Gesture::OpensWindow, "", "", "", true, "colorsWindow", "closeColorsButton"},
    {"openAboutButton", Gesture::OpensWindow, "", "", "", true, "aboutWindow", "closeAboutButton"},
    // The build's own identity: no store, maker or pages, so no button for them (HeadlessTest).
    {"shareButton", Gesture::Tap, "", "",
     "utility: share stardrift App: Hi, see this App from stardrift! Stars: ", false, "", ""},
};

// Played by the flow itself, or by the reset test (reset, set wallpaper).
const std::set<std::string> kFlowControls = {
    "openSettingsButton", "closeSettingsButton", "closeColorsButton",  "closeAboutButton",
    "resetButton",        "setWallpaperButton",  "confirmResetButton", "closeResetButton"};

// A region's look: the mean brightness of each 8x8 cell of it, so a knob that moves or a label
// that changes shows where it happens, even where the region's mean barely moves.
using RegionLook = std::vector<double>; // cell means, row by row

constexpr int kCell = 8;

RegionLook Look(const Image& image, const Listed& r) {
    const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    const int columns = (w + kCell - 1) / kCell;
    RegionLook sums(static_cast<std::size_t>(columns * ((h + kCell - 1) / kCell)), 0.0);
    std::vector<int> counts(sums.size(), 0);
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            const std::size_t cell = static_cast<std::size_t>((y - y0) / kCell * columns + (x - x0) / kCell);
            sums[cell] += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++counts[cell];
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        sums[i] /= counts[i];
    }
    return sums;
}

// How far apart two looks are: the largest change of a cell's mean, in levels of 255.
double Distance(const RegionLook& a, const RegionLook& b) {
    double most = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        most = std::max(most, std::fabs(a[i] - b[i]));
    }
    return most;
}

// Well above what stars drifting behind the translucent panel do to a cell between two shots (a
// few levels); a changed label moves a cell by 15 or more, a knob or a toggle by far more.
constexpr double kChanged = 10.0;

class WindowSettingsScenarioTest : public XvfbWindowTest {
protected:
    void SetUp() override {
        XvfbWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        std::string out;
        ASSERT_EQ(RunTool({"headless", "--list-names", "--activity", "--size", "540x1170"}, out), 0) << log;
        names = ParseNames(out);
        ASSERT_TRUE(names.count("openSettingsButton")) << out;
    }

    const Listed& At(const std::string& name) {
        static const Listed none;
        const auto found = names.find(name);
        if (found == names.end()) {
            ADD_FAILURE() << name << " is not listed by --list-names";
            return none;
        }
        return found->second;
    }

    // Appends "at T COMMAND" and moves the time on by step.
    void Line(const std::string& command, double step = 0.2) {
        script << "at " << time << " " << command << "\n";
        time += step;
    }
    void TapOn(const std::string& name) {
        const Listed& e = At(name);
        Line("tap " + std::to_string(e.CentreX()) + " " + std::to_string(e.CentreY()));
    }
    void Shot(const std::string& file) { Line("shot " + file, 0.3); }

    void Play(const Control& c) {
        const Listed& e = At(c.name);
        switch (c.gesture) {
        case Gesture::Tap:
            TapOn(c.name);
            break;
        case Gesture::SecondOption: {
            // The router lays the list out inside the panel: below the drop-down when the options
            // fit there, else above it, else from the roomier side's edge, scrolling, with the chosen
            // (first) option in view; each option is as tall as the drop-down.
            const Listed& panel = At("settingsPanel");
            const float below = e.y + e.height, list = static_cast<float>(e.options) * e.height;
            const float roomBelow = panel.y + panel.height - below, roomAbove = e.y - panel.y;
            const float top = list <= roomBelow       ? below
                              : list <= roomAbove     ? e.y - list
                              : roomAbove > roomBelow ? panel.y
                                                      : below;
            TapOn(c.name);
            Line("tap " + std::to_string(e.CentreX()) + " " + std::to_string(top + 1.5f * e.height));
            break;
        }
        case Gesture::DragToEnd:
            Line("drag " + std::to_string(e.x + 1) + " " + std::to_string(e.CentreY()) + " " +
                     std::to_string(e.x + e.width + 20) + " " + std::to_string(e.CentreY()) + " 0.2",
                 0.4);
            break;
        case Gesture::OpensWindow:
            TapOn(c.name);
            Shot(std::string(c.window) + "-open.png");
            TapOn(c.closeButton);
            Shot(std::string(c.window) + "-closed.png");
            break;
        }
    }

    // Shots NAME-before.png and NAME-after.png around the gesture, close in time so that little
    // else changes between them; an opened window is shot in between instead.
    void PlayBetweenShots(const Control& c) {
        Shot(std::string(c.name) + "-before.png");
        Play(c);
        if (c.gesture != Gesture::OpensWindow) {
            Shot(std::string(c.name) + "-after.png");
        }
    }

    RegionLook LookIn(const std::string& file, const std::string& name) {
        Result<Image> image = XvfbWindowTest::Shot(file);
        if (!image) {
            ADD_FAILURE() << image.Error();
            return {};
        }
        return Look(*image, At(name));
    }
    double Change(const std::string& before, const std::string& after, const std::string& name) {
        return Distance(LookIn(before, name), LookIn(after, name));
    }

    // The stored entries, "NAME\tVALUE" a line.
    std::map<std::string, std::string> Stored() {
        std::string out;
        EXPECT_EQ(RunTool({"settings", "list", "--raw", "--prefs", PrefsPath()}, out), 0) << log;
        std::map<std::string, std::string> entries;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos) {
                entries[line.substr(0, tab)] = line.substr(tab + 1);
            }
        }
        return entries;
    }

    void ExpectEffects(const Control& c, const std::map<std::string, std::string>& stored) {
        SCOPED_TRACE(c.name);
        if (*c.entry) {
            const auto found = stored.find(c.entry);
            ASSERT_NE(found, stored.end()) << c.entry << " was not stored";
            EXPECT_NE(found->second.find(c.value), std::string::npos) << c.entry << " = " << found->second;
        }
        if (*c.logLine) {
            EXPECT_NE(windowLog.find(c.logLine), std::string::npos) << windowLog;
        }
    }

    std::map<std::string, Listed> names;
    std::string windowLog;
    std::ostringstream script;
    double time = 0.3;
};

TEST_F(WindowSettingsScenarioTest, EveryListedControlHasARow) {
    std::set<std::string> rows(kFlowControls);
    for (const Control& c : kPanelControls) {
        rows.insert(c.name);
    }
    for (const Control& c : kPickerControls) {
        rows.insert(c.name);
    }
    for (const Control& c : kButtonControls) {
        rows.insert(c.name);
    }
    for (const auto& [name, e] : names) {
        const bool control =
            e.kind == "button" || e.kind == "toggle" || e.kind == "slider" || e.kind == "drop-down";
        // One slider of each picker is played; the other two work the same way.
        const bool otherPickerSlider = name.find("Picker.") != std::string::npos;
        if (control && !otherPickerSlider) {
            EXPECT_TRUE(rows.count(name))
                << name << " (" << e.kind << ") has no row in the scenario's tables";
        }
    }
}

TEST_F(WindowSettingsScenarioTest, EveryControlOfThePanelWorksByTapAndDrag) {
    Shot("shut.png");
    TapOn("openSettingsButton");
    for (const Control& c : kPanelControls) {
        PlayBetweenShots(c);
    }
    TapOn("openColorsButton");
    for (const Control& c : kPickerControls) {
        PlayBetweenShots(c);
    }
    TapOn("closeColorsButton");
    for (const Control& c : kButtonControls) {
        PlayBetweenShots(c);
    }
    Shot("panel-last.png");
    TapOn("closeSettingsButton");
    time += 0.3;
    Shot("closed.png");
    Line("quit");
    ASSERT_EQ(RunWindow(script.str()), 0) << log << script.str();
    windowLog = log;
    const std::map<std::string, std::string> stored = Stored();

    const auto expectChanged = [&](const Control& c) {
        ExpectEffects(c, stored);
        const std::string name = c.name;
        EXPECT_GT(Change(name + "-before.png", name + "-after.png", name), kChanged) << name;
    };
    std::for_each(std::begin(kPanelControls), std::end(kPanelControls), expectChanged);
    std::for_each(std::begin(kPickerControls), std::end(kPickerControls), expectChanged);
    // Nothing the table touches: what drifting stars alone do to a region.
    EXPECT_LT(Change("gyroscopeToggle-before.png", "gyroscopeToggle-after.png", "settingsTitle"), kChanged);
    for (const Control& c : kButtonControls) {
        ExpectEffects(c, stored);
        if (c.gesture == Gesture::OpensWindow) {
            const std::string name = c.name, window = c.window;
            EXPECT_GT(Change(name + "-before.png", window + "-open.png", window), kChanged)
                << name << " opens it";
            EXPECT_GT(Change(window + "-open.png", window + "-closed.png", window), kChanged)
                << c.closeButton << " closes it";
        }
    }
    // Closed: the panel's region shows the stars again and the settings button is back.
    EXPECT_GT(Change("panel-last.png", "closed.png", "settingsPanel"), kChanged);
    EXPECT_GT(Change("panel-last.png", "closed.png", "openSettingsButton"), kChanged);
    EXPECT_GT(Change("starsDropdown-before.png", "shut.png", "openSettingsButton"), kChanged);
}

// Reset puts back what the toggles changed, drawn and stored; set wallpaper then leaves the
// settings activity for the preview.
TEST_F(WindowSettingsScenarioTest, ResetPutsTheDefaultsBackAndSetWallpaperOpensThePreview) {
    TapOn("openSettingsButton");
    TapOn("gyroscopeToggle");
    TapOn("shakeToggle");
    Shot("changed.png");
    TapOn("resetButton");
    Shot("question.png");
    TapOn("confirmResetButton");
    Shot("reset.png");
    TapOn("setWallpaperButton");
    Line("quit");
    ASSERT_EQ(RunWindow(script.str()), 0) << log << script.str();
    const std::string windowLog = log;
    const std::map<std::string, std::string> stored = Stored();
    for (const auto& [entry, value] : std::map<std::string, std::string>{
             {"Gyroscopebool", "1"}, {"ShakePhonebool", "1"}, {"Fpsint", "0"}, {"StarsTypeint", "0"}}) {
        EXPECT_EQ(stored.count(entry) ? stored.at(entry) : "(none)", value) << entry;
    }
    for (const char* toggle : {"gyroscopeToggle", "shakeToggle"}) {
        EXPECT_GT(Change("changed.png", "reset.png", toggle), kChanged) << toggle;
    }
    const std::size_t activity = windowLog.find("-----ACTIVITY:True");
    const std::size_t preview = windowLog.find("-----PREVIEW:True");
    ASSERT_NE(activity, std::string::npos) << windowLog;
    ASSERT_NE(preview, std::string::npos) << windowLog;
    EXPECT_LT(activity, preview);
}

} // namespace
} // namespace stardrift
