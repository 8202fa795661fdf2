// The assembled app on fakes: start-up applies the stored settings, and each channel reaches
// its expected handlers in the order the roads of a change need.
#include "app/App.h"
#include "backends/fake/FakeServices.h"
#include "engine/UiWidgets.h"
#include "settings/ColorDocument.h"
#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace stardrift {
namespace {

// The required services only: the app makes or does without the rest.
struct Fakes : FakeServices {
    // Points at this object's own members, so a Fakes must outlive the App made from it; the tests
    // declare it first for that reason. The initialiser stops after the four required pointers,
    // and the optional ones keep their defaults.
    AppServices Services() { return {&log, &clock, &random, &prefs}; }
};

// Names the sets by their index, so a stored index can be checked by name: with n = 2 they are
// "set0" and "set1", and index 1 shows "set1". The tests call this before the first Step, because
// that frame loads the stored index and picks a set with it.
void AddStarSets(App& app, int n) {
    for (int i = 0; i < n; ++i) {
        app.Assets().starsDATA.Add(Template{"set" + std::to_string(i), {}, {}, {}});
    }
}

TEST(App, EachMissingRequiredServiceIsNamedWithWhatToGive) {
    struct Case {
        // A lambda that captures nothing converts to this plain function pointer, and each one
        // clears a single service.
        void (*drop)(AppServices&);
        std::string line;
    };
    const Case cases[] = {
        {[](AppServices& s) { s.log = nullptr; },
         "AppServices::log is missing: give the app a Log (StderrLog, or FakeLog in tests)"},
        {[](AppServices& s) { s.clock = nullptr; },
         "AppServices::clock is missing: give the app a WallClock (SystemWallClock, or FakeWallClock in "
         "tests)"},
        {[](AppServices& s) { s.random = nullptr; },
         "AppServices::random is missing: give the app a Random (SystemRandom, or FakeRandom in tests)"},
        {[](AppServices& s) { s.prefs = nullptr; },
         "AppServices::prefs is missing: give the app a PreferenceStore (the SQLite store, or "
         "FakePreferenceStore in tests)"},
    };
    Fakes f;
    EXPECT_TRUE(CheckAppServices(f.Services())) << "sensors, host and utility are optional";
    for (const Case& c : cases) {
        // A new copy for each case, so that one service is missing at a time and the earlier drops
        // don't add up.
        AppServices s = f.Services();
        c.drop(s);
        const Status checked = CheckAppServices(s);
        // Stops here on an unexpected success, since the next line reads an error that only a
        // failed Status has.
        ASSERT_FALSE(checked) << c.line;
        EXPECT_EQ(checked.Error(), c.line);
    }
}

// Not an assert: the tests are built with NDEBUG as well, and the refusal must hold there too.
TEST(AppDeathTest, MadeWithoutARequiredServiceTheProgramEndsNamingIt) {
    Fakes f;
    AppServices s = f.Services();
    s.clock = nullptr;
    // The whole life of the App is inside the lambda, so that it is made in the child process of
    // the death test. The expected text is a pattern searched for in that process's stderr, so the
    // rest of the message may follow it.
    const auto make = [&s] { App app(s, {1080, 2340}); };
    EXPECT_DEATH(make(), "stardrift: AppServices::clock is missing: give the app a WallClock");
}

TEST(App, ItsContextHasTheGivenServicesAndItsOwnTweensTouchAndSensors) {
    Fakes f;
    {
        // The inner scope destroys this app before a second one is made on the same fakes.
        App app(f.Services(), {1080, 2340});
        EXPECT_EQ(&app.Ctx().GetLog(), &f.log);
        EXPECT_EQ(&app.Ctx().GetPrefs(), &f.prefs);
        EXPECT_EQ(&app.Ctx().GetSensors(), &app.OwnSensors()) << "none given: its own, at rest";
        EXPECT_EQ(&app.Ctx().GetTouch(), &app.Touch());
        EXPECT_EQ(app.Ctx().Host(), nullptr);
        EXPECT_EQ(app.Ctx().Utility(), nullptr);
        // The finger is at the middle of the 1080 x 2340 screen (540 = 1080 / 2, 1170 = 2340 / 2).
        // Only the presence of a point is checked, not its place.
        EXPECT_TRUE(app.Touch().WorldPoint(Finger{0, 540, 1170}, 1.0f)) << "looks through the app's camera";
    }
    // The order here is that of the fields of AppServices: the four required ones, then sensors,
    // host and utility.
    AppServices all{&f.log, &f.clock, &f.random, &f.prefs, &f.sensors, &f.host, &f.utility};
    App app(all, {1080, 2340});
    EXPECT_EQ(&app.Ctx().GetSensors(), &f.sensors);
    EXPECT_EQ(app.Ctx().Host(), &f.host);
    EXPECT_EQ(app.Ctx().Utility(), &f.utility);
}

TEST(App, FirstFrameLoadsTheStoredSettingsAndAppliesThem) {
    Fakes f;
    // Written straight into the fake's map, before the app exists, as if an earlier run had left
    // them. The checks below trace each one: 7 gives a target of 20 frames per second, and star
    // type 1 gives "set1".
    f.prefs.entries["Fpsint"] = 7;
    f.prefs.entries["StarsTypeint"] = 1;
    f.prefs.entries["BackgroundColorColor"] = WriteColorDocument({0.5f, 0.25f, 0.0f, 1.0f});
    App app(f.Services(), {2340, 1080});
    AddStarSets(app, 2);

    app.Step(1.0f / 60);
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{"CAMERA ----", "ZOOM ----"}))
        << "the controller applies, then the zoom opens the lens from 0";
    // 600 frames of 1/60 s are ten seconds, enough for the opening zoom to end before the lens is
    // compared with its final angle.
    for (int i = 0; i < 600; ++i) {
        app.Step(1.0f / 60);
    }

    EXPECT_EQ(app.Ctx().render.targetFrameRate, 20);
    EXPECT_FLOAT_EQ(app.Ctx().render.renderScale, 0.8f);
    EXPECT_FLOAT_EQ(app.Camera().lens.fieldOfView, 58);
    EXPECT_FLOAT_EQ(app.Dolly().speed, 0.015f);
    EXPECT_EQ(app.Background().GetColor("_Color2"), (Color{0.5f, 0.25f, 0.0f, 1.0f}));
    ASSERT_NE(app.Controller().ActiveStars(), nullptr);
    EXPECT_EQ(app.Controller().ActiveStars()->Name(), "set1");
    // Both static pointers must refer to the objects of this app, as code that goes through them
    // would otherwise reach another one.
    EXPECT_EQ(AppManager::ins, &app.Controller());
    EXPECT_EQ(AppSettings::ins, &app.Store());
}

TEST(App, RandomThemeChangeStoresTheDrawnIndexAndShowsAFreshCopy) {
    Fakes f;
    // Booleans are stored as the strings "1" and "0", not as numbers.
    f.prefs.entries["RandomStarsTypebool"] = std::string("1");
    App app(f.Services(), {1080, 2340});
    AddStarSets(app, 3);
    app.Step(1.0f / 60);
    SceneObject* before = app.Controller().ActiveStars();
    // Queued only after the first frame, so that nothing drawn during start-up can take it. The
    // alarm then draws 2, which must show up as the stored entry, the variable's value and "set2".
    f.random.queuedInts = {2};
    // The callback reads the store at the moment the variable changes. No star type was stored
    // beforehand, so -1 then means that the entry is still absent; a 2 would mean that the store
    // had been written first.
    int storedWhenSetChanged = -1;
    auto probe = app.Assets().starsType.AddChangedCallback(
        [&](const int&) { storedWhenSetChanged = f.prefs.GetInt("StarsTypeint").value_or(-1); });

    app.Channels().clockAlarm.Raise();

    EXPECT_EQ(f.log.Count("CHANGE THEME"), 1u);
    EXPECT_EQ(f.prefs.GetInt("StarsTypeint"), 2);
    EXPECT_EQ(app.Assets().starsType.Value(), 2);
    ASSERT_NE(app.Controller().ActiveStars(), nullptr);
    EXPECT_EQ(app.Controller().ActiveStars()->Name(), "set2");
    // The old pointer is only compared, never followed, because the object it named may be gone
    // after the change.
    EXPECT_NE(app.Controller().ActiveStars(), before);
    EXPECT_EQ(storedWhenSetChanged, -1) << "the variable is written before the entry";
}

TEST(App, UpdateColorSavesTheColoursAndRepaintsTheBackground) {
    Fakes f;
    App app(f.Services(), {1080, 2340});
    app.Step(1.0f / 60);
    app.Assets().backgroundColor.SetValue({0.1f, 0.2f, 0.3f, 1.0f});
    // The alpha of 0.3 is chosen to differ from the 0.8 expected in the stored document below: a
    // gradient colour's alpha is replaced on saving, while the background colour keeps its own.
    app.Assets().color1.SetValue({0.4f, 0.5f, 0.6f, 0.3f});

    app.Channels().updateColor.Raise();

    EXPECT_EQ(app.Background().GetColor("_Color2"), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    const Result<Color> background = ReadColorDocument(*f.prefs.GetString("BackgroundColorColor"));
    const Result<Color> color1 = ReadColorDocument(*f.prefs.GetString("Color1Color"));
    ASSERT_TRUE(background) << background.Error();
    ASSERT_TRUE(color1) << color1.Error();
    EXPECT_EQ(*background, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(*color1, (Color{0.4f, 0.5f, 0.6f, 0.8f}));
    // This colour was never set here, yet it has an entry: one raise saves all three colours, not
    // just the changed ones.
    EXPECT_TRUE(f.prefs.GetString("Color2Color").has_value());
}

// The colours and the overlay's reset are each one choice: whichever of their writes fails, the
// stored entries are all as before or all new.
TEST(App, TheColoursAndTheResetButtonAreSavedWholeOrNotAtAll) {
    struct Case {
        const char* label;
        // Must do its whole save before it returns, as the entries are compared straight
        // afterwards with no further frame.
        void (*act)(App& app);
    };
    const Case cases[] = {
        {"updateColor",
         [](App& app) {
             app.Assets().backgroundColor.SetValue({0.1f, 0.2f, 0.3f, 1.0f});
             app.Assets().color1.SetValue({0.4f, 0.5f, 0.6f, 0.3f});
             app.Assets().color2.SetValue({0.7f, 0.8f, 0.9f, 0.3f});
             app.Channels().updateColor.Raise();
         }},
        {"resetButton",
         [](App& app) {
             app.GetOverlay().Find("resetButton")->GetComponent<UiButton>()->Click();
             app.GetOverlay().Find("confirmResetButton")->GetComponent<UiButton>()->Click();
         }},
    };
    for (const Case& c : cases) {
        // Gives every run the same starting entries, with values that the actions change.
        // Color2Color is left out on purpose, so a failed save must also leave no new entry
        // behind.
        const auto start = [](Fakes& f) {
            f.prefs.entries["Fpsint"] = 7;
            f.prefs.entries["Gyroscopebool"] = std::string("0");
            f.prefs.entries["BackgroundColorColor"] = WriteColorDocument({0.5f, 0.25f, 0.0f, 1.0f});
            f.prefs.entries["Color1Color"] = WriteColorDocument({0.9f, 0.1f, 0.1f, 0.8f});
        };
        FakePreferenceStore::Entries before, after;
        // The first run, with no failures, measures how many writes the action needs and what the
        // entries are at the end. Both then serve as the yardstick for the failing runs.
        int writes = 0;
        {
            Fakes f;
            start(f);
            before = f.prefs.entries;
            App app(f.Services(), {1080, 2340});
            app.Step(1.0f / 60);
            c.act(app);
            writes = f.prefs.writes;
            after = f.prefs.entries;
        }
        // With a single write there would be no halfway state, and the loop below would prove
        // nothing.
        ASSERT_GT(writes, 1) << c.label;
        ASSERT_NE(before, after) << c.label;
        // Lets k writes succeed and fails after that. If the action takes 4 writes, k = 0 to 3
        // must leave the entries as they were, and k = 4 must give the complete new state.
        for (int k = 0; k <= writes; ++k) {
            SCOPED_TRACE(std::string(c.label) + ", writes that succeed: " + std::to_string(k));
            Fakes f;
            start(f);
            // Set before the app is made, so the limit counts from the same point as the total
            // taken in the first run. The entries from start() go directly into the map and don't
            // use it up.
            f.prefs.failAfterWrites = k;
            App app(f.Services(), {1080, 2340});
            app.Step(1.0f / 60);
            c.act(app);
            EXPECT_EQ(f.prefs.entries, k == writes ? after : before);
        }
    }
}

// "Reset settings" only asks; "Keep them" keeps every choice, "Reset" resets.
TEST(App, TheResetButtonAsksFirstAndOnlyTheAnswerResets) {
    Fakes f;
    f.prefs.entries["Fpsint"] = 7;
    App app(f.Services(), {1080, 2340});
    app.Step(1.0f / 60);
    Overlay& overlay = app.GetOverlay();
    const auto click = [&overlay](const char* name) {
        overlay.Find(name)->GetComponent<UiButton>()->Click();
    };
    // Find must return the window even while it is hidden, since it is looked up once here and
    // then watched through the same pointer.
    SceneObject* question = overlay.Find("resetWindow");
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->ActiveSelf());

    click("resetButton");
    EXPECT_TRUE(question->ActiveSelf());
    EXPECT_EQ(f.prefs.GetInt("Fpsint"), 7) << "asking changes nothing";
    click("closeResetButton");
    EXPECT_FALSE(question->ActiveSelf());
    EXPECT_EQ(f.prefs.GetInt("Fpsint"), 7);

    click("resetButton");
    click("confirmResetButton");
    EXPECT_FALSE(question->ActiveSelf());
    EXPECT_EQ(f.prefs.GetInt("Fpsint"), 0);
    EXPECT_EQ(app.Assets().fps.Value(), 0);
}

TEST(App, OrientationAndShakeChannelsReachTheController) {
    Fakes f;
    App app(f.Services(), {1080, 2340});
    app.Step(1.0f / 60);
    // Drops the lines of the first frame, so that the comparison below sees only what the two
    // channels cause.
    f.log.Clear();
    app.Channels().orientationChange.Raise(0);
    app.Channels().shakePhoneEvent.Raise();
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{"ORIENTATION ---", "SHAKE PHONE CHANGE COLOR"}));
    // No frame has run since the channel was raised, so the orientation change sets the lens at
    // once instead of waiting for the opening zoom.
    EXPECT_FLOAT_EQ(app.Camera().lens.fieldOfView, 58);
}

TEST(App, TheSettingsPanelSwitchesToInterfaceModeAndBack) {
    Fakes f;
    // Quality 2 gives a render scale of 0.9 and frame rate choice 7 gives 20. Both differ from the
    // interface mode's 0.3 and 50, so each switch is visible in both numbers.
    f.prefs.entries["GraphicQualityint"] = 2;
    f.prefs.entries["Fpsint"] = 7;
    App app(f.Services(), {1080, 2340});
    app.Step(1.0f / 60);
    auto click = [&](const char* name) { app.GetOverlay().Find(name)->GetComponent<UiButton>()->Click(); };
    struct Mode {
        float scale;
        int fps;
    };
    // Reads the render settings anew on each call, so every check sees the state after the latest
    // click.
    auto mode = [&] { return Mode{app.Ctx().render.renderScale, app.Ctx().render.targetFrameRate}; };
    EXPECT_FLOAT_EQ(mode().scale, 0.9f);
    EXPECT_EQ(mode().fps, 20);

    click("openSettingsButton");
    EXPECT_TRUE(app.GetOverlay().Find("settingsPanel")->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(mode().scale, 0.3f) << "interface mode";
    EXPECT_EQ(mode().fps, 50);

    click("closeSettingsButton");
    EXPECT_FALSE(app.GetOverlay().Find("settingsPanel")->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(mode().scale, 0.9f) << "wallpaper mode: the user's choices";
    EXPECT_EQ(mode().fps, 20);
}

TEST(App, EveryRowButtonAndPickerOfTheOverlayIsLabelledAndTheViewCarriesTheOverlay) {
    Fakes f;
    AppServices bare = f.Services();
    // The number of buttons depends on the identity, because links without a target get no button.
    // A blank one keeps the count below the same in every build.
    bare.identity = AppIdentity{}; // whatever this build was given
    App app(bare, {1080, 2340});
    app.Step(1.0f / 60);
    // A missing text component and an empty text both come back as an empty string, so one check
    // covers the two.
    const auto labelOf = [](const SceneObject& o) {
        const UiText* t = o.GetComponent<UiText>();
        return t != nullptr ? t->Text() : std::string();
    };
    int rows = 0, buttons = 0, pickers = 0;
    // A std::function, because the lambda calls itself by name. It returns void, as ASSERT_NE
    // needs, and a failed assert leaves only the visit of that one object. Children are visited
    // whether or not they are shown, so closed panels count too.
    const std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            visit(o.Child(i));
        }
        const std::string& name = o.Name();
        // The name is tested before the button component, so an object named as a row counts as a
        // row only, even if it is also a button.
        if (name.ends_with("Row")) {
            ++rows;
            EXPECT_FALSE(labelOf(o).empty()) << name;
        } else if (o.GetComponent<UiButton>()) {
            ++buttons;
            EXPECT_FALSE(labelOf(o).empty()) << name;
        } else if (name.ends_with("Picker")) {
            ++pickers;
            SceneObject* label = app.GetOverlay().Find(name + ".label");
            ASSERT_NE(label, nullptr) << name;
            EXPECT_FALSE(labelOf(*label).empty()) << name;
        }
    };
    visit(app.GetOverlay().Root());
    // Exact counts, so that an element which is lost, or renamed out of the name patterns above,
    // fails here. Adding a row, button or picker means changing these numbers.
    EXPECT_EQ(rows, 14);
    EXPECT_EQ(buttons, 11)
        << "no store, maker or pages: five link buttons fewer; two answer the reset's question";
    EXPECT_EQ(pickers, 3);

    const RenderView& view = app.BuildRenderView(1080, 2340);
    EXPECT_EQ(view.ui, &app.GetOverlay().Root());
    ASSERT_NE(view.labels, nullptr);
    EXPECT_EQ(view.labels->LabelCount(), 0u) << "no frame-time label on a home screen";
}

// Every row the panel shows is edited by its own widget: the edit stores that row's entry, and a
// value stored by other means shows in that widget again. A row bound to the wrong widget, or
// shown and never bound, fails here.
TEST(App, EachShownSettingIsStoredByItsOwnWidgetAndShownThereAgain) {
    Fakes f;
    AppContent content;
    // Three sets, so that the indices 1 and 2 used by edited() below both name an existing one.
    for (const char* name : {"one", "two", "three"}) {
        content.starSets.push_back(Template{name, {}, {}, {}});
    }
    App app(f.Services(), {1080, 2340}, std::move(content));
    app.Step(1.0f / 60);
    // Gives a value that surely differs from the current one: booleans flip, hundredths grow by
    // 1234 (500 becomes 1734), and other numbers become 1, or 2 if they were 1 already. The return
    // type is spelled out because the branches return different types.
    const auto edited = [&app](const SettingDescriptor& s) -> SettingValue {
        const SettingValue current = *app.Store().Current(s);
        if (s.kind == SettingKind::Boolean) {
            return !std::get<bool>(current);
        }
        if (s.kind == SettingKind::Hundredths) {
            return std::get<std::int32_t>(current) + 1234;
        }
        return std::get<std::int32_t>(current) == 1 ? 2 : 1;
    };
    int shown = 0;
    for (const SettingDescriptor& s : SettingsTable()) {
        const SettingWidget& w = s.widget;
        // Colour pickers hold no single number or boolean to set here, and rows without a widget
        // have nothing to find.
        if (w.kind == SettingWidgetKind::None || w.kind == SettingWidgetKind::ColourPicker) {
            continue;
        }
        ++shown;
        SCOPED_TRACE(w.name);
        SceneObject* widget = app.GetOverlay().Find(w.name);
        ASSERT_NE(widget, nullptr);
        SceneObject* row = app.GetOverlay().Find(w.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetComponent<UiText>()->Text(), w.label);
        const SettingValue value = edited(s);
        const auto number = [&value] { return std::get<std::int32_t>(value); };
        switch (w.kind) {
        case SettingWidgetKind::Dropdown:
            EXPECT_EQ(widget->GetComponent<UiDropdown>()->options, OptionLabels(s, app.Record()));
            widget->GetComponent<UiDropdown>()->SetValue(number());
            break;
        case SettingWidgetKind::Slider:
            widget->GetComponent<UiSlider>()->SetValue(static_cast<float>(number()));
            break;
        // Only toggles are left for this branch, as the other kinds were skipped above.
        default:
            widget->GetComponent<UiToggle>()->SetIsOn(std::get<bool>(value));
            break;
        }
        EXPECT_EQ(app.Store().Load(s), value) << "the entry of its own row";
        EXPECT_EQ(*app.Store().Current(s), value);

        // edited() now starts from the value the widget has just stored, so the new value differs
        // again: from 0, the widget stores 1 and this line stores 2. The widget can therefore
        // match it below only if ShowStoredValues refreshed it.
        app.Store().Save(s, edited(s)); // as a reset or another process would, without the widget
        app.GetOverlay().ShowStoredValues();
        const SettingValue stored = *app.Store().Current(s);
        if (w.kind == SettingWidgetKind::Dropdown) {
            EXPECT_EQ(widget->GetComponent<UiDropdown>()->Value(), std::get<std::int32_t>(stored));
        } else if (w.kind == SettingWidgetKind::Slider) {
            EXPECT_EQ(widget->GetComponent<UiSlider>()->Value(),
                      static_cast<float>(std::get<std::int32_t>(stored)));
        } else {
            EXPECT_EQ(widget->GetComponent<UiToggle>()->IsOn(), std::get<bool>(stored));
        }
    }
    // Fails if the loop skipped the whole table, which would otherwise pass without a single
    // check.
    EXPECT_GT(shown, 0);
}

TEST(App, TheFrameTimeLabelShowsOnlyInsideTheSettingsActivity) {
    Fakes f;
    App app(AppServices{&f.log, &f.clock, &f.random, &f.prefs, nullptr, &f.host, &f.utility}, {1080, 2340});
    // Runs a frame first, because the label is placed during the frame and the view is built from
    // its result.
    const auto labelsAfterAFrame = [&app] {
        app.Step(1.0f / 60);
        return app.BuildRenderView(1080, 2340).labels->LabelCount();
    };
    EXPECT_EQ(labelsAfterAFrame(), 0u) << "none on a home screen";
    // The utility's answer and the host's report are set to agree before the frame runs.
    f.utility.activity = true;
    f.host.ReportActivity(true);
    EXPECT_EQ(labelsAfterAFrame(), 1u) << "the frame-time label, placed for this frame";
    // The activity flag stays true here, so the preview alone must be enough to hide the label.
    f.host.ReportPreview(true);
    EXPECT_EQ(labelsAfterAFrame(), 0u) << "none in the wallpaper preview";
    f.host.ReportPreview(false);
    f.host.ReportActivity(true);
    EXPECT_EQ(labelsAfterAFrame(), 1u) << "back in the settings";
}

TEST(App, GradientColoursReachTheBackgroundMaterial) {
    Fakes f;
    f.prefs.entries["Color1Color"] = WriteColorDocument({0.9f, 0.1f, 0.1f, 0.8f});
    App app(f.Services(), {1080, 2340});
    // No frame has run yet, so the stored colour isn't loaded and the material still has the
    // default.
    EXPECT_EQ(app.Background().GetColor("_Color1"), kColor1Default) << "applied once at assembly";
    app.Step(1.0f / 60);
    EXPECT_EQ(app.Background().GetColor("_Color1"), (Color{0.9f, 0.1f, 0.1f, 0.8f}))
        << "and on the load's change";
    // Reaches the material with no frame in between, and the alpha of 1.0 arrives as 0.8. The
    // names are shifted by one: color1 goes to _Color1, the background colour to _Color2 and
    // color2 to _Color3.
    app.Store().SaveColor2(Color{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(app.Background().GetColor("_Color3"), (Color{0.0f, 1.0f, 0.0f, 0.8f}));
}

TEST(App, AHorizontalSwipeOfMoreThanAFifthOfTheScreenMovesTheCamera) {
    struct Case {
        float from, to;
        int direction; // sign of the base's sideways shift afterwards, 0 for none
    };
    // A fifth of the 1080 wide screen is 216. The first two swipes cover 500 and move the base
    // against the finger, so a swipe to the left gives a positive x; the third covers 200 and must
    // do nothing.
    for (const Case& c : {Case{800, 300, 1}, Case{300, 800, -1}, Case{500, 700, 0}}) {
        Fakes f;
        App app(f.Services(), {1080, 2340});
        app.Step(1.0f / 60);
        // The frame after this press lets the app see where the finger started. The second press
        // moves the same finger 0, and its release comes before the next frame, so that frame gets
        // the end of the swipe as a whole.
        app.Touch().Press(0, c.from, 1000);
        app.Step(1.0f / 60);
        app.Touch().Press(0, c.to, 1000);
        app.Touch().Release(0);
        // Three seconds of frames, to give the camera's movement time to show.
        for (int i = 0; i < 180; ++i) {
            app.Step(1.0f / 60);
        }
        const float x = app.GetScene().Find("cameraBase")->GetTransform().Position().x;
        if (c.direction == 0) {
            EXPECT_FLOAT_EQ(x, 0.0f) << c.from << " -> " << c.to << " is too short";
        } else {
            // Multiplying by the direction makes the expected shift positive either way, so one
            // comparison serves both swipes.
            EXPECT_GT(x * static_cast<float>(c.direction), 0.1f) << c.from << " -> " << c.to;
        }
    }
}

} // namespace
} // namespace stardrift
