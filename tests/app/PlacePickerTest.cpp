// The settings panel's place: the drop-down of places and the two fine sliders store the observer's
// place through the store, and every part shows what the two settings hold, whoever wrote them.
#include "app/overlay/PlacePicker.h"
#include "app/App.h"
#include "backends/fake/FakeServices.h"
#include "engine/UiWidgets.h"

#include <gtest/gtest.h>

#include <string>

namespace stardrift {
namespace {

// The tests put a value in at one end, by a widget's SetValue, a write to a setting or a click,
// and read it back at the others: the sliders, the value texts, the drop-down's label and the
// stored entries. Places are whole hundredths of a degree, negative to the south and west, so 5250
// and 1337 are 52.5 north and 13.37 east. While no entry is stored, the panel shows the place
// handed over in AppServices. PanelWorld gives a test its own app, fakes and opened panel, so no
// stored place carries over.
constexpr ZonePlace kBerlin{5250, 1337}; // the time zone's place the app is given

// The fakes are a base class, so they exist before the app member that is given their addresses,
// and outlive it.
struct PanelWorld : FakeServices {
    AppServices Services() {
        AppServices s{&log, &clock, &random, &prefs};
        s.place = kBerlin;
        return s;
    }
    App app{Services(), {1080, 2340}};

    PanelWorld() {
        app.Step(1.0f / 60);
        app.GetOverlay().Find("settingsPanel")->SetActive(true);
    }
    UiDropdown& Places() { return *app.GetOverlay().Find("placeDropdown")->GetComponent<UiDropdown>(); }
    UiSlider& Slider(const char* name) { return *app.GetOverlay().Find(name)->GetComponent<UiSlider>(); }
    std::string Text(const char* name) { return app.GetOverlay().Find(name)->GetComponent<UiText>()->Text(); }
    // at() throws for an index outside the list, so a drop-down without a valid choice fails the
    // test instead of reading past the end.
    std::string Shown() { return Places().options.at(static_cast<std::size_t>(Places().Value())); }
    std::int64_t Entry(const char* name) { return prefs.GetInt(name).value_or(-999999); }
};

TEST(PlacePicker, ShowsTheTimeZonesPlaceByDefault) {
    PanelWorld w;
    EXPECT_EQ(w.app.Assets().latitude.Value(), 5250);
    EXPECT_EQ(w.Shown(), "Time zone");
    EXPECT_EQ(w.Slider("latitudeSlider").Value(), 5250.0f);
    EXPECT_EQ(w.Slider("longitudeSlider").Value(), 1337.0f);
    EXPECT_EQ(w.Text("latitudeValue"), "52.5\u00B0 N");
    EXPECT_EQ(w.Text("longitudeValue"), "13.37\u00B0 E");
    EXPECT_EQ(w.prefs.writes, 0) << "showing a value is no edit";
}

TEST(PlacePicker, APlaceChosenStoresBothAndTheSlidersFollow) {
    PanelWorld w;
    const auto& options = w.Places().options;
    // Found by label, so the test doesn't depend on where the list places it.
    const auto sydney = std::find(options.begin(), options.end(), "Sydney") - options.begin();
    w.Places().SetValue(static_cast<std::int32_t>(sydney));
    EXPECT_EQ(w.Entry("Latitudeint"), -3387);
    EXPECT_EQ(w.Entry("Longitudeint"), 15121);
    EXPECT_EQ(w.Slider("latitudeSlider").Value(), -3387.0f);
    EXPECT_EQ(w.Slider("longitudeSlider").Value(), 15121.0f);
    EXPECT_EQ(w.Text("latitudeValue"), "33.87\u00B0 S");
    EXPECT_EQ(w.Shown(), "Sydney");

    // "Custom" names no place: choosing it keeps the values, and the drop-down says where they are.
    const int writes = w.prefs.writes;
    // The last option is "Custom"; the count was taken after Sydney's own writes, so equality
    // means this choice added none.
    w.Places().SetValue(static_cast<std::int32_t>(options.size() - 1));
    EXPECT_EQ(w.prefs.writes, writes);
    EXPECT_EQ(w.Shown(), "Sydney");
}

TEST(PlacePicker, ASliderStoresHundredthsAndTheDropDownSaysCustom) {
    PanelWorld w;
    // The latitude is still 5250, and 5250 with -7401 is no listed place.
    w.Slider("longitudeSlider").SetValue(-7401.0f);
    EXPECT_EQ(w.Entry("Longitudeint"), -7401);
    EXPECT_EQ(w.Text("longitudeValue"), "74.01\u00B0 W");
    EXPECT_EQ(w.Shown(), "Custom");
    w.Slider("latitudeSlider").SetValue(4071.0f);
    EXPECT_EQ(w.Entry("Latitudeint"), 4071);
    EXPECT_EQ(w.Shown(), "New York") << "the sliders reached a listed place";
}

// A write from anywhere else (another process's change, a reset) shows in every part at once.
TEST(PlacePicker, FollowsWritesFromElsewhereAndTheReset) {
    PanelWorld w;
    // The settings are written one after the other, so the parts pass through 3568 with 1337
    // before they settle on Tokyo.
    w.app.Assets().latitude.SetValue(3568);
    w.app.Assets().longitude.SetValue(13969);
    EXPECT_EQ(w.Shown(), "Tokyo");
    EXPECT_EQ(w.Slider("latitudeSlider").Value(), 3568.0f);
    EXPECT_EQ(w.Text("longitudeValue"), "139.69\u00B0 E");

    w.app.GetOverlay().Find("resetButton")->GetComponent<UiButton>()->Click();
    w.app.GetOverlay().Find("confirmResetButton")->GetComponent<UiButton>()->Click();
    // Asked for directly, because a reset that stored 5250 would look the same on the panel.
    EXPECT_EQ(w.prefs.GetInt("Latitudeint"), std::nullopt) << "the place follows the time zone again";
    EXPECT_EQ(w.prefs.GetInt("Longitudeint"), std::nullopt);
    EXPECT_EQ(w.Shown(), "Time zone");
    EXPECT_EQ(w.Slider("longitudeSlider").Value(), 1337.0f);
}

// Both functions get the same number, so 18000 also shows that the latitude's text doesn't limit
// its input. Zero has no hemisphere letter, and trailing zeros go: 1250 gives 12.5.
TEST(PlacePicker, TextsNameTheHemisphere) {
    struct Case {
        std::int32_t hundredths;
        const char* latitude;
        const char* longitude;
    };
    for (const Case& c :
         {Case{0, "0\u00B0", "0\u00B0"}, Case{9000, "90\u00B0 N", "90\u00B0 E"},
          Case{-9000, "90\u00B0 S", "90\u00B0 W"}, Case{-7, "0.07\u00B0 S", "0.07\u00B0 W"},
          Case{18000, "180\u00B0 N", "180\u00B0 E"}, Case{1250, "12.5\u00B0 N", "12.5\u00B0 E"}}) {
        EXPECT_EQ(LatitudeText(c.hundredths), c.latitude) << c.hundredths;
        EXPECT_EQ(LongitudeText(c.hundredths), c.longitude) << c.hundredths;
    }
}

} // namespace
} // namespace stardrift
