// The settings record's built-in values and the settings store: the load order as listeners
// see it, the entry format and its failure rules, every save, and reset.
#include "settings/ColorDocument.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace stardrift {
namespace {

using testing::TestWorld;
using Trace = std::vector<std::string>;

// Calls fn with the asset variable behind the table row s.
template <typename F> void WithAsset(SettingsAssets& a, const SettingDescriptor& s, F&& fn) {
    // A descriptor carries three pointers to members, for integers, booleans and colours. The
    // first that is set decides the type, and a row with neither an integer nor a boolean is taken
    // as a colour, so such a row must have its colour pointer set. The callback sees different
    // variable types and has to be generic.
    if (s.ints.asset) {
        fn(a.*s.ints.asset);
    } else if (s.bools.asset) {
        fn(a.*s.bools.asset);
    } else {
        fn(a.*s.colors.asset);
    }
}

// Subscribes to every write of every stored variable and records the variable's name.
struct WriteTrace {
    Trace names;
    std::vector<Connection> connections;
    // The listeners capture this object's address, so a trace has to stay where it was built: a
    // copy or a move would leave them adding names to the old one.
    explicit WriteTrace(SettingsAssets& a) {
        for (const SettingDescriptor& s : SettingsTable()) {
            WithAsset(a, s, [this](auto& variable) {
                connections.push_back(variable.AddListener(
                    [this, &variable](const auto&) { names.push_back(variable.Name()); }));
            });
        }
    }
};

// The variables' names in the order Init writes them: the table's InOrder rows, then the rows
// loaded after them (the gradient colours), then the rows loaded last (the observer's place).
Trace LoadOrder(SettingsAssets& a) {
    Trace order;
    // One sweep over the table per pass keeps the table's own order within a pass, whatever rows
    // of other passes stand between.
    for (SettingLoad pass : {SettingLoad::InOrder, SettingLoad::AfterTheOthers, SettingLoad::Last}) {
        for (const SettingDescriptor& s : SettingsTable()) {
            if (s.load == pass) {
                WithAsset(a, s, [&](auto& variable) { order.push_back(variable.Name()); });
            }
        }
    }
    return order;
}

// The Def fields are indexes into the DATA lists, not values. A graphicQualityDef of 4 picks 100 -
// 5 * 4 = 80, which is why the tests below expect small numbers in the variables.
TEST(AplicationSettings, BuiltInValues) {
    const AplicationSettings S;
    EXPECT_EQ(S.graphicQualityDATA.at(S.graphicQualityGUIDef), 30);
    EXPECT_EQ(S.fpsDATA.at(S.fpsGUIDef), 50);
    EXPECT_EQ(S.graphicQualityDATA.at(S.graphicQualityDef), 80);
    EXPECT_EQ(S.fpsDATA.at(S.fpsDef), 60);
    EXPECT_EQ(S.gyroscopeSpeedDATA.at(S.gyroscopeSpeedDef), 18);
    EXPECT_FLOAT_EQ(S.speedCameraDATA.at(S.speedCameraDef), 0.015f);
    EXPECT_EQ(S.randomTimerDATA.at(S.randomTimerDef), 300);
    EXPECT_EQ(S.graphicQualityDATA.size(), 15u);
    EXPECT_EQ(S.graphicQualityDATA.back(), 30);
    EXPECT_EQ(S.fpsDATA.size(), 11u);
    EXPECT_EQ(S.fpsDATA.back(), 1);
    EXPECT_EQ(S.randomTimerDATA.back(), 172800);
    EXPECT_EQ(S.graphicQualityStaticModeDef, 0);
    // The same index as the battery rate's default, so this too stands for 20 fps.
    EXPECT_EQ(S.fpsStaticModeDef, 7);
    EXPECT_EQ(S.fpsDATA.at(S.batteryFpsDef), 20) << "on battery: 20 fps unless chosen otherwise";
    for (std::size_t i = 0; i < S.graphicQualityDATA.size(); ++i) {
        // Even steps down from 100: the fifteenth entry, index 14, is 100 - 70 = 30.
        EXPECT_EQ(S.graphicQualityDATA[i], 100 - 5 * static_cast<int>(i));
    }
    EXPECT_EQ(S.starsDATA, nullptr) << "assembled fields start empty";
    EXPECT_EQ(S.fps, nullptr);
}

TEST(AppSettings, FirstStartLoadsDefaultsInOrderThenAppliesAndWritesNothing) {
    TestWorld w;
    WriteTrace trace(w.assets);
    // The default index for fps is 0, so a leftover 9 shows that loading overwrites the variable
    // even with no entry stored.
    w.assets.fps.SetValue(9); // whatever the assets held before the store started
    // The line above was recorded as well; without this the trace would start with a write that is
    // not the store's.
    trace.names.clear();

    // The first frame runs the store's Init, and the controller applies the settings after it.
    w.scene.Step(1.0f / 60);

    EXPECT_EQ(trace.names, LoadOrder(w.assets));
    EXPECT_EQ(w.prefs.writes, 0) << "loading never writes an entry";
    EXPECT_EQ(w.assets.fps.Value(), 0);
    EXPECT_EQ(w.assets.graphicQuality.Value(), 4);
    EXPECT_TRUE(w.assets.gyroscope.Value());
    EXPECT_EQ(w.assets.gyroscopeSpeed.Value(), 2);
    EXPECT_FALSE(w.assets.randomStarsType.Value());
    EXPECT_TRUE(w.assets.shakePhone.Value());
    EXPECT_EQ(w.assets.backgroundColor.Value(), kBackgroundColorDefault);
    EXPECT_EQ(w.assets.speedCamera.Value(), 3);
    EXPECT_EQ(w.assets.color1.Value(), kColor1Default);
    EXPECT_EQ(w.assets.batteryFps.Value(), 7);
    // Comparing the whole log also shows that absent entries are no failure: defaults load without
    // a message.
    EXPECT_EQ(w.log.lines, Trace{"CAMERA ||||"}) << "the controller applied after the load";
    EXPECT_EQ(w.manager->ActiveStars()->Name(), "stars0");
}

// The listener asks the controller for its active star set while the load is running. It is null
// until the controller applies, so the text recorded tells on which side of that step the write
// fell.
TEST(AppSettings, ListenersSeeEachSettingArriveBeforeTheControllerApplies) {
    TestWorld w;
    Trace seen;
    auto c = w.assets.speedCamera.AddListener([&](const int&) {
        seen.push_back(w.manager->ActiveStars() ? "stars already shown" : "nothing applied yet");
    });
    w.store->Init();
    // One element, not just the right first one: a second write of speedCamera, from the
    // controller's own pass, would add another.
    EXPECT_EQ(seen, Trace{"nothing applied yet"});
}

// What the scene and the overlay rely on: each setting arrives exactly once, and the gradient
// colours, whose rule starts from what the variables hold, come after every other setting but the
// observer's place and the battery rate, which are loaded last of all.
TEST(AppSettings, InitWritesEverySettingOnceTheGradientColoursAfterTheOthersAndThePlaceLast) {
    TestWorld w;
    WriteTrace trace(w.assets);
    w.store->Init();

    // Stops the test here on a mismatch, since the slice of the last five names below needs at
    // least five to exist.
    ASSERT_EQ(trace.names.size(), SettingsTable().size());
    for (const SettingDescriptor& s : SettingsTable()) {
        WithAsset(w.assets, s, [&](auto& variable) {
            EXPECT_EQ(std::count(trace.names.begin(), trace.names.end(), variable.Name()), 1)
                << variable.Name();
        });
    }
    const Trace lastFive(trace.names.end() - 5, trace.names.end());
    // The two gradient rows come from the AfterTheOthers pass, the three that follow from the Last
    // pass.
    EXPECT_EQ(lastFive, (Trace{"color1", "color2", "latitude", "longitude", "batteryFps"}));
}

// A row that names one setting's key and another's variable would store the user's choice under the
// wrong entry: every row's variable is the asset named after its key.
TEST(SettingsTable, EveryRowSavesItsOwnVariableUnderItsOwnEntry) {
    TestWorld w;
    for (const SettingDescriptor& s : SettingsTable()) {
        // The key is a member of the record, reached through the row's pointer, so the name
        // checked is the one the store itself is given.
        const std::string& key = w.S.*s.key;
        std::string variableName = key;
        // Keys start with a capital and variables do not: Fps becomes fps. The cast to unsigned
        // char is needed because tolower is undefined for negative char values.
        variableName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(variableName[0])));
        // A new trace for each row, so that its names hold what this row's save wrote and nothing
        // from the rows before.
        WriteTrace trace(w.assets);
        // Builds a value of the row's own type from what it loads now: a boolean is flipped and an
        // integer raised by one, so reading back the old value would fail the check below.
        const SettingValue value = std::visit(
            [](const auto& v) -> SettingValue {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    return !v;
                } else if constexpr (std::is_same_v<T, Color>) {
                    // The alpha is already the 0.8 that gradient colours are saved with, so the
                    // colour reads back equal for those rows as well as for the background.
                    return Color{0.25f, 0.5f, 0.75f, 0.8f};
                } else {
                    return v + 1;
                }
            },
            w.store->Load(s));
        // Counts from here, so the check for exactly one write is per row.
        w.prefs.writes = 0;

        w.store->Save(s, value);

        // EntryOnly rows, such as the rate count, go to the store without touching their variable,
        // so their listeners must stay silent.
        const Trace expected = s.write == SettingWrite::EntryOnly ? Trace{} : Trace{variableName};
        EXPECT_EQ(trace.names, expected) << key;
        EXPECT_EQ(w.prefs.writes, 1) << key;
        EXPECT_EQ(w.store->Load(s), value) << key << " reads back what it saved";
    }
    // Each row has just made one write, so two rows sharing an entry would leave fewer entries
    // than rows.
    EXPECT_EQ(w.prefs.List().size(), SettingsTable().size()) << "one entry per row, none shared";
}

TEST(AppSettings, StoredEntriesDecodeByTheirKind) {
    TestWorld w;
    using V = FakePreferenceStore::Value;
    // An entry's name is the setting's key followed by its kind: int, bool or Color. Booleans are
    // stored as text, integers as numbers or decimal text.
    w.prefs.entries = {
        {"Fpsint", V{3}},
        {"GraphicQualityint", V{std::string("7")}}, // decimal text: the integer it holds
        {"Gyroscopebool", V{std::string("true")}},  // only "1" is true
        {"ShakePhonebool", V{std::string("0")}},
        {"RandomStarsTypebool", V{std::string("1")}},
        {"UseInRandombool", V{std::string("1")}}, // wrong suffix for an integer: ignored
        {"RandomTimerint", V{FakePreferenceStore::Foreign{"2.5"}}},
        {"StarsTypeint", V{2}},
        {"BackgroundColorColor", V{WriteColorDocument({0.25f, 0.5f, 0.75f, 1.0f})}},
    };
    w.store->Init();

    EXPECT_EQ(w.assets.fps.Value(), 3);
    EXPECT_EQ(w.assets.graphicQuality.Value(), 7);
    // This setting's default is true, so false proves that the text was decoded and not skipped as
    // unreadable.
    EXPECT_FALSE(w.assets.gyroscope.Value());
    EXPECT_FALSE(w.assets.shakePhone.Value());
    EXPECT_TRUE(w.assets.randomStarsType.Value());
    // The entry under the bool suffix is a different name from the one an integer setting looks
    // up, so its 1 never arrives.
    EXPECT_EQ(w.assets.useInRandom.Value(), 0);
    // The foreign 2.5 is not cut down to 2.
    EXPECT_EQ(w.assets.randomTimer.Value(), 0);
    EXPECT_EQ(w.assets.starsType.Value(), 2);
    EXPECT_EQ(w.assets.backgroundColor.Value(), (Color{0.25f, 0.5f, 0.75f, 1.0f}));
    // Index 3 of the frame rates is 45, so the controller applied the loaded index, not the
    // default one.
    EXPECT_EQ(w.context.render.targetFrameRate, 45);
}

TEST(AppSettings, BrokenColourEntries) {
    TestWorld w;
    using V = FakePreferenceStore::Value;
    w.prefs.entries = {
        {"BackgroundColorColor", V{std::string("not a colour")}},
        {"Color1Color", V{std::string("<Color><r>0.5x</r></Color>")}},
        {"Color2Color", V{WriteColorDocument({0.1f, 0.2f, 0.3f, 0.8f})}},
    };
    w.store->Init();

    // The background and the gradients fail differently: a broken background entry replaces the
    // colour, while a broken gradient entry leaves the variable as it was, here still at its
    // default.
    EXPECT_EQ(w.assets.backgroundColor.Value(), (Color{0, 0, 0, 0})) << "transparent black, not the default";
    EXPECT_EQ(w.assets.color1.Value(), kColor1Default) << "a gradient colour keeps its value";
    EXPECT_EQ(w.assets.color2.Value(), (Color{0.1f, 0.2f, 0.3f, 0.8f}));
    // One line for each of the two broken entries, then the controller's. The failures come first
    // because the controller applies when loading is over, and a bad entry does not stop the load.
    ASSERT_EQ(w.log.lines.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        // rfind with position 0 can match at the start alone, so this is a test for the prefix.
        // The size check below it makes sure that something follows.
        EXPECT_EQ(w.log.lines[i].rfind("Error while loading: Read ERRORS-file.\n", 0), 0u) << w.log.lines[i];
        EXPECT_GT(w.log.lines[i].size(), std::string("Error while loading: Read ERRORS-file.\n").size())
            << "the failure's description follows";
    }
    EXPECT_EQ(w.log.lines[2], "CAMERA ||||");
}

TEST(AppSettings, SavesWriteTheVariableFirstThenTheEntry) {
    TestWorld w;
    std::string entrySeenByListener = "unset";
    // The listener runs inside the variable's write and looks in the store at that moment. Finding
    // nothing there proves the order; if the entry were written first it would read 3.
    auto c = w.assets.fps.AddListener([&](const int&) {
        auto stored = w.prefs.GetInt("Fpsint");
        entrySeenByListener = stored ? std::to_string(*stored) : "absent";
    });
    w.store->SaveFPS(3);
    EXPECT_EQ(entrySeenByListener, "absent");
    EXPECT_EQ(w.prefs.GetInt("Fpsint"), 3);

    struct Case {
        std::function<void(AppSettings&)> save;
        std::string entry;
        FakePreferenceStore::Value value;
    };
    using V = FakePreferenceStore::Value;
    // All cases run on one world, one after the other, and each looks at its own entry. The values
    // differ from the defaults where those are known from the first start, so an entry holding a
    // default would show.
    const std::vector<Case> cases{
        {[](AppSettings& s) { s.SaveGraphicQuality(14); }, "GraphicQualityint", V{14}},
        {[](AppSettings& s) { s.SaveGyroscope(false); }, "Gyroscopebool", V{std::string("0")}},
        {[](AppSettings& s) { s.SaveGyroscopeSpeed(4); }, "GyroscopeSpeedint", V{4}},
        {[](AppSettings& s) { s.SaveRandomTimer(9); }, "RandomTimerint", V{9}},
        {[](AppSettings& s) { s.SaveRandomStarsType(true); }, "RandomStarsTypebool", V{std::string("1")}},
        {[](AppSettings& s) { s.SaveShakePhone(true); }, "ShakePhonebool", V{std::string("1")}},
        {[](AppSettings& s) { s.SaveUseInRandom(-2); }, "UseInRandomint", V{-2}},
        {[](AppSettings& s) { s.SaveStarsType(2); }, "StarsTypeint", V{2}},
        {[](AppSettings& s) { s.SaveSpeedCamera(5); }, "SpeedCameraint", V{5}},
        {[](AppSettings& s) { s.SaveRateCount(12); }, "RateCountint", V{12}},
        {[](AppSettings& s) { s.SaveLatitude(-3387); }, "Latitudeint", V{-3387}},
        {[](AppSettings& s) { s.SaveLongitude(15121); }, "Longitudeint", V{15121}},
        {[](AppSettings& s) { s.SaveBatteryFps(9); }, "BatteryFpsint", V{9}},
        {[](AppSettings& s) {
             s.SaveBackgroundColor(Color{0.2f, 0.4f, 0.6f, 0.5f});
         },
         "BackgroundColorColor", V{WriteColorDocument({0.2f, 0.4f, 0.6f, 0.5f})}},
    };
    for (const Case& c : cases) {
        c.save(*w.store);
        EXPECT_EQ(w.prefs.entries.at(c.entry), c.value) << c.entry;
    }
    EXPECT_EQ(w.assets.graphicQuality.Value(), 14);
    EXPECT_FALSE(w.assets.gyroscope.Value());
    EXPECT_EQ(w.assets.useInRandom.Value(), -2);
    EXPECT_EQ(w.assets.backgroundColor.Value(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    // The 12 saved above went to the entry alone, so the variable still has what it held before.
    EXPECT_EQ(w.assets.rateCount.Value(), 0) << "SaveRateCount stores only";
    EXPECT_EQ(w.assets.batteryFps.Value(), 9);
    EXPECT_EQ(w.assets.fps.Value(), 3) << "the battery rate is a setting of its own";
}

// The place's default is the record's, which the app fills in from the time zone: the store loads
// it where nothing is stored, and a reset removes its entries, so that the next start follows the
// time zone it then finds instead of the one of the reset.
TEST(AppSettings, ThePlaceLoadsStoredHundredthsOrTheRecordsDefaultAndResetRemovesItsEntries) {
    TestWorld w;
    // Hundredths of a degree: 5250 is 52.50° and 1337 is 13.37°. The record is changed before
    // Init, which reads the defaults from it.
    w.S.latitudeDef = 5250;
    w.S.longitudeDef = 1337;
    // Longitude alone is stored, so one load shows both paths: the entry for longitude and the
    // record's default for latitude.
    w.prefs.entries = {{"Longitudeint", FakePreferenceStore::Value{-7401}}};
    w.store->Init();
    EXPECT_EQ(w.assets.latitude.Value(), 5250) << "nothing stored: the default";
    EXPECT_EQ(w.assets.longitude.Value(), -7401);

    w.store->ResetSettings();
    EXPECT_EQ(w.prefs.entries.count("Latitudeint"), 0u);
    EXPECT_EQ(w.prefs.entries.count("Longitudeint"), 0u);
    EXPECT_EQ(w.assets.latitude.Value(), 5250) << "the run shows the default at once";
    EXPECT_EQ(w.assets.longitude.Value(), 1337);

    // Had the reset stored 1337 as an ordinary default, the second Init would load that instead of
    // -5845.
    w.S.longitudeDef = -5845; // the next start, under another zone
    w.store->Init();
    EXPECT_EQ(w.assets.longitude.Value(), -5845);
}

// Another program's write or a damaged store can hold any integer: the place reads as the nearest
// end of its range, with one line, and what is stored is left for the user to fix.
TEST(AppSettings, AStoredPlaceOutOfRangeLoadsClampedWithOneLine) {
    struct Case {
        const char* entry;
        std::int32_t stored;
        std::int32_t loaded;
        const char* line; // empty for none
    };
    // The limits are 90° of latitude and 180° of longitude, in hundredths. Both sides of the edge
    // are tried: 9001 is clamped with a line, while -9000 and 18000 are still in range and load
    // silently.
    const Case cases[] = {
        {"Latitudeint", INT32_MIN, -9000,
         "stardrift: Latitudeint holds -2147483648, expected -9000 to 9000 hundredths of a degree; -9000 is "
         "used"},
        {"Latitudeint", 9001, 9000,
         "stardrift: Latitudeint holds 9001, expected -9000 to 9000 hundredths of a degree; 9000 is used"},
        {"Latitudeint", -9000, -9000, ""},
        {"Longitudeint", INT32_MAX, 18000,
         "stardrift: Longitudeint holds 2147483647, expected -18000 to 18000 hundredths of a degree; 18000 "
         "is "
         "used"},
        {"Longitudeint", -18001, -18000,
         "stardrift: Longitudeint holds -18001, expected -18000 to 18000 hundredths of a degree; -18000 is "
         "used"},
        {"Longitudeint", 18000, 18000, ""},
    };
    for (const Case& c : cases) {
        TestWorld w;
        w.prefs.entries = {{c.entry, FakePreferenceStore::Value{c.stored}}};
        w.store->Init();
        const IntVariable& place =
            std::string(c.entry) == "Latitudeint" ? w.assets.latitude : w.assets.longitude;
        EXPECT_EQ(place.Value(), c.loaded) << c.stored;
        // The controller also logs when it applies, without the host's prefix, so filtering by
        // prefix leaves the store's messages.
        Trace hostLines; // the scene controller's own lines aside
        std::copy_if(w.log.lines.begin(), w.log.lines.end(), std::back_inserter(hostLines),
                     [](const std::string& line) { return line.starts_with(kHostLinePrefix); });
        EXPECT_EQ(hostLines, *c.line ? Trace{c.line} : Trace{}) << c.stored;
        EXPECT_EQ(w.prefs.GetInt(c.entry), c.stored) << "the stored entry is left as it is";
    }
}

TEST(AppSettings, GradientColoursAreSavedWithAlpha08) {
    TestWorld w;
    // The alpha of 1.0 passed in is replaced by 0.8 in the variable and in the entry alike, so the
    // run shows the same colour as the next start.
    w.store->SaveColor1(Color{0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(w.assets.color1.Value(), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(
        w.prefs.GetString("Color1Color"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Color "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><r>0.2</r><g>0.4</g><b>0.6</b><a>0.8</a></Color>");

    // Without an argument the save takes the colour the variable holds, and corrects its alpha
    // there too: 0.1 becomes 0.8.
    w.assets.color2.SetValue({0.9f, 0.8f, 0.7f, 0.1f});
    w.store->SaveColor2();
    EXPECT_EQ(w.assets.color2.Value(), (Color{0.9f, 0.8f, 0.7f, 0.8f}));
    const Result<Color> color2 = ReadColorDocument(*w.prefs.GetString("Color2Color"));
    ASSERT_TRUE(color2) << color2.Error();
    EXPECT_EQ(*color2, (Color{0.9f, 0.8f, 0.7f, 0.8f}));

    w.assets.backgroundColor.SetValue({0.3f, 0.3f, 0.3f, 0.25f});
    w.store->SaveBackgroundColor();
    const Result<Color> background = ReadColorDocument(*w.prefs.GetString("BackgroundColorColor"));
    ASSERT_TRUE(background) << background.Error();
    EXPECT_EQ(*background, (Color{0.3f, 0.3f, 0.3f, 0.25f})) << "the background keeps its own alpha";
}

TEST(AppSettings, SavedGradientColoursComeBackAtTheNextStart) {
    FakePreferenceStore shared;
    {
        TestWorld first;
        first.store->SaveColor1(Color{0.1f, 0.9f, 0.5f, 1.0f});
        // The entries are all that passes from one run to the next; the second world has assets of
        // its own, so a colour can reach it through the store alone.
        shared.entries = first.prefs.entries;
    }
    TestWorld second;
    second.prefs.entries = shared.entries;
    second.scene.Step(1.0f / 60);
    EXPECT_EQ(second.assets.color1.Value(), (Color{0.1f, 0.9f, 0.5f, 0.8f}));
    EXPECT_EQ(second.assets.color2.Value(), kColor2Default);
}

TEST(AppSettings, SaveStarsTypeWithoutArgumentStoresTheDefault) {
    TestWorld w;
    w.S.starsTypeDef = 1;
    // The variable's 2 and the default's 1 differ, so the checks can tell which was stored. Unlike
    // the gradient colours' saves, this one without an argument ignores the variable and leaves it
    // alone.
    w.assets.starsType.SetValue(2);
    w.store->SaveStarsType();
    EXPECT_EQ(w.prefs.GetInt("StarsTypeint"), 1);
    EXPECT_EQ(w.assets.starsType.Value(), 2);

    TestWorld next;
    next.S.starsTypeDef = 1;
    next.prefs.entries = w.prefs.entries;
    next.store->Init();
    EXPECT_EQ(next.manager->ActiveStars()->Name(), "stars1");
}

TEST(AppSettings, ResetSavesDefaultsInOrderButLeavesTheCountAndGradientsAlone) {
    TestWorld w;
    w.store->SaveFPS(5);
    w.store->SaveBatteryFps(10);
    w.store->SaveRateCount(7);
    // Saving the count writes its entry alone, so the variable is set by hand to give the reset
    // something it could wrongly clear.
    w.assets.rateCount.SetValue(7);
    w.store->SaveColor1(Color{1, 0, 0, 1});
    w.store->SaveColor2(Color{0, 1, 0, 1});
    w.store->SaveBackgroundColor(Color{1, 1, 1, 1});
    const auto color1Entry = w.prefs.entries.at("Color1Color");
    const auto color2Entry = w.prefs.entries.at("Color2Color");
    // Subscribed after the choices are made, so that the trace holds the reset's writes and not
    // the saves above.
    WriteTrace trace(w.assets);
    w.log.Clear();

    w.store->ResetSettings();

    Trace expected;
    for (const SettingDescriptor& s : SettingsTable()) {
        // Two kinds of row write their variable in a reset: those saved back as defaults through
        // variable and entry, and those whose entry is removed. The count is reset in its entry
        // alone and the gradients not at all, so neither belongs here.
        if ((s.reset == SettingReset::ToDefault && s.write == SettingWrite::VariableThenEntry) ||
            s.reset == SettingReset::Unstored) {
            WithAsset(w.assets, s, [&](auto& variable) { expected.push_back(variable.Name()); });
        }
    }
    EXPECT_EQ(trace.names, expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "rateCount"), 0);
    EXPECT_EQ(w.prefs.GetInt("Fpsint"), 0);
    EXPECT_EQ(w.prefs.GetInt("BatteryFpsint"), 7);
    EXPECT_EQ(w.assets.batteryFps.Value(), 7);
    EXPECT_EQ(w.prefs.GetInt("RateCountint"), 0);
    EXPECT_EQ(w.assets.rateCount.Value(), 7) << "the variable keeps its count until the next start";
    EXPECT_EQ(w.prefs.entries.at("Color1Color"), color1Entry);
    EXPECT_EQ(w.prefs.entries.at("Color2Color"), color2Entry);
    EXPECT_EQ(w.assets.color1.Value(), (Color{1, 0, 0, 0.8f}));
    EXPECT_EQ(w.assets.backgroundColor.Value(), kBackgroundColorDefault);
    EXPECT_EQ(w.prefs.GetInt("StarsTypeint"), 0);
    EXPECT_EQ(w.log.lines, Trace{"CAMERA ||||"}) << "then the controller reapplies";
}

// Cut short at any write, a reset leaves the stored entries all as they were or all reset,
// never a mix; the run itself goes on with the defaults, which the failure says are not saved.
TEST(AppSettings, ResetIsSavedWholeOrNotAtAllWhicheverWriteFails) {
    const auto saveChoices = [](TestWorld& w) {
        w.store->SaveFPS(5);
        w.store->SaveGyroscope(false);
        w.store->SaveRateCount(7);
        w.store->SaveBackgroundColor(Color{1, 1, 1, 1});
        w.store->SaveSpeedCamera(1);
        w.store->SaveLatitude(1000); // a reset removes this entry
    };
    // A first, undisturbed reset gives the two states allowed later and the number of writes it
    // takes, so the loop below adapts when the table grows.
    FakePreferenceStore::Entries before, after;
    int resetWrites = 0;
    {
        TestWorld w;
        saveChoices(w);
        before = w.prefs.entries;
        const int writes = w.prefs.writes;
        w.store->ResetSettings();
        resetWrites = w.prefs.writes - writes;
        after = w.prefs.entries;
    }
    // With a single write there would be no middle to cut short, and the loop would prove nothing.
    ASSERT_GT(resetWrites, 1);
    ASSERT_NE(before, after);

    // Runs up to and including resetWrites: the last round lets every write through and must end
    // in the reset state, the others must end in the state before.
    for (int k = 0; k <= resetWrites; ++k) {
        SCOPED_TRACE("writes that succeed: " + std::to_string(k));
        TestWorld w;
        saveChoices(w);
        // The limit counts from the store's creation, so the writes already spent on the choices
        // are added to k.
        w.prefs.failAfterWrites = w.prefs.writes + k;

        w.store->ResetSettings();

        const bool whole = k == resetWrites;
        // The entries are what has been kept for the next start, while GetInt further down answers
        // for this run. After a failure the two disagree: the entry for fps still holds 5 and
        // GetInt gives 0.
        EXPECT_EQ(w.prefs.entries, whole ? after : before);
        EXPECT_EQ(w.prefs.WriteStatus().Ok(), whole);
        EXPECT_EQ(w.assets.fps.Value(), 0) << "the run shows the defaults either way";
        EXPECT_TRUE(w.assets.gyroscope.Value());
        EXPECT_EQ(w.assets.backgroundColor.Value(), kBackgroundColorDefault);
        EXPECT_EQ(w.prefs.GetInt("Fpsint"), 0) << "and reads them back for the rest of the run";
        EXPECT_EQ(w.prefs.GetInt("RateCountint"), 0);
        // The removal holds for the rest of the run too: the place reads as not stored, even where
        // the kept entries still have it.
        EXPECT_EQ(w.prefs.GetInt("Latitudeint"), std::nullopt);
        EXPECT_EQ(w.prefs.entries.count("Latitudeint"), whole ? 0u : 1u);
    }
}

TEST(AppSettings, InitWithoutAControllerStillLoadsEverything) {
    TestWorld w;
    // Destroyed before the first frame, so the store has no controller to hand the loaded settings
    // to.
    w.scene.Destroy(w.manager->Object());
    w.prefs.entries["Fpsint"] = 8;
    w.scene.Step(1.0f / 60); // the store's first frame runs Init
    EXPECT_EQ(AppManager::ins, nullptr);
    EXPECT_EQ(w.assets.fps.Value(), 8);
    // Not even the controller's usual line, since nothing applied the settings. The front of the
    // log is read only if the check fails, when there is at least one line.
    EXPECT_TRUE(w.log.lines.empty()) << w.log.lines.front();
}

TEST(AppSettings, InsIsClearedWhenTheStoreIsDestroyed) {
    // Held by pointer so that the test can choose the moment of destruction and look at the static
    // pointer afterwards.
    auto w = std::make_unique<TestWorld>();
    EXPECT_EQ(AppSettings::ins, w->store);
    w.reset();
    EXPECT_EQ(AppSettings::ins, nullptr);
}

} // namespace
} // namespace stardrift
