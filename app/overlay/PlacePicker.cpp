// PlacePicker: see PlacePicker.h. The places are city centres to a hundredth of a degree, a
// kilometre or so: far finer than anything the sky shows.
#include "app/overlay/PlacePicker.h"

#include "app/Hundredths.h"

#include <cstdlib>
#include <iterator>

namespace stardrift {

namespace {

// Turns a latitude and longitude into a drop-down entry and back, and repaints the picker's
// widgets from the two variables. The option list, the lookup by index and the reverse lookup
// share one numbering: 0 is home, then the table's rows in order, then Custom. Show sets the
// widgets from the variables; OnEnable makes it run after each write to either one, until
// OnDisable releases both connections.
struct KnownPlace {
    const char* name;
    ZonePlace place;
};

// Latitude first, then longitude: London's {5151, -13} is 51.51 degrees north and 0.13 west. Row i
// is option i + 1, so reordering rows renumbers the options.
constexpr KnownPlace kPlaces[] = {
    {"Auckland", {-3685, 17476}},     {"Beijing", {3990, 11641}},      {"Berlin", {5252, 1340}},
    {"Buenos Aires", {-3460, -5838}}, {"Cairo", {3004, 3124}},         {"Cape Town", {-3392, 1842}},
    {"London", {5151, -13}},          {"Los Angeles", {3405, -11824}}, {"Mumbai", {1908, 7288}},
    {"New York", {4071, -7401}},      {"Reykjavik", {6415, -2194}},    {"Sydney", {-3387, 15121}},
    {"Tokyo", {3568, 13969}},
};

constexpr std::int32_t kPlaceCount = static_cast<std::int32_t>(std::size(kPlaces));
// With 13 rows the cities take 1 to 13 and Custom is 14.
constexpr std::int32_t kCustom = kPlaceCount + 1;

std::string Hemisphere(std::int32_t hundredths, const char* positive, const char* negative) {
    const std::string degrees = FormatHundredths(std::abs(hundredths)) + "\u00B0";
    // Zero lies on neither side, so it gets no letter.
    return hundredths == 0 ? degrees : degrees + " " + (hundredths > 0 ? positive : negative);
}

} // namespace

std::vector<std::string> PlaceOptions() {
    std::vector<std::string> options{"Time zone"};
    for (const KnownPlace& p : kPlaces) {
        options.emplace_back(p.name);
    }
    options.emplace_back("Custom");
    return options;
}

std::optional<ZonePlace> PlaceOfOption(std::int32_t index, ZonePlace home) {
    if (index == 0) {
        return home;
    }
    if (index >= 1 && index <= kPlaceCount) {
        return kPlaces[index - 1].place;
    }
    return std::nullopt;
}

std::int32_t OptionOfPlace(ZonePlace place, ZonePlace home) {
    // Home is tried first, so a home equal to a listed city gives 0, not the city's row.
    for (std::int32_t i = 0; i < kCustom; ++i) {
        if (PlaceOfOption(i, home) == place) {
            return i;
        }
    }
    return kCustom;
}

std::string LatitudeText(std::int32_t hundredths) {
    return Hemisphere(hundredths, "N", "S");
}

std::string LongitudeText(std::int32_t hundredths) {
    return Hemisphere(hundredths, "E", "W");
}

void PlacePicker::Show() {
    if (!latitude || !longitude) {
        return;
    }
    const ZonePlace place{latitude->Value(), longitude->Value()};
    if (places) {
        // A notifying set would look like a choice made by the user and run the change handlers.
        places->SetValueWithoutNotify(OptionOfPlace(place, home));
    }
    if (latitudeSlider) {
        latitudeSlider->SetValueWithoutNotify(static_cast<float>(place.latitude));
    }
    if (longitudeSlider) {
        longitudeSlider->SetValueWithoutNotify(static_cast<float>(place.longitude));
    }
    if (latitudeValue) {
        latitudeValue->SetText(LatitudeText(place.latitude));
    }
    if (longitudeValue) {
        longitudeValue->SetText(LongitudeText(place.longitude));
    }
}

void PlacePicker::OnEnable() {
    if (latitude && longitude) {
        onLatitude_ = latitude->AddListener([this](const std::int32_t&) { Show(); });
        onLongitude_ = longitude->AddListener([this](const std::int32_t&) { Show(); });
    }
    // Writes made while disabled were not heard, so the widgets catch up here.
    Show();
}

void PlacePicker::OnDisable() {
    onLatitude_.Release();
    onLongitude_.Release();
}

} // namespace stardrift
