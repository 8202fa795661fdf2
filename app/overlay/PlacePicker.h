// PlacePicker: the settings panel's choice of the observer's place: a drop-down of well-known
// places (the time zone's own first, "Custom" last) and a fine slider each for latitude and
// longitude, with the value beside each label. Shows what the two variables hold whenever it is
// shown and after every write to them, silently, whoever wrote (a slider, a place, a reset, another
// process): the drop-down names the place the two values are, or "Custom".
// Saving is the overlay's binding; this component never writes a variable.
#pragma once

#include "app/overlay/ZonePlace.h"
#include "engine/Component.h"
#include "engine/SharedVariable.h"
#include "engine/UiWidgets.h"
#include "platform/Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stardrift {

// The drop-down's options: "Time zone" (home), the well-known places by name, then "Custom".
std::vector<std::string> PlaceOptions();
// The place of option index, with home as the time zone's; nothing for "Custom" or out of range.
std::optional<ZonePlace> PlaceOfOption(std::int32_t index, ZonePlace home);
// The first option whose place is place ("Time zone" first), else the index of "Custom".
std::int32_t OptionOfPlace(ZonePlace place, ZonePlace home);
// "52.52° N", "13.4° E", "0°": hundredths of a degree as the panel shows them.
std::string LatitudeText(std::int32_t hundredths);
std::string LongitudeText(std::int32_t hundredths);

class PlacePicker : public Component {
public:
    // Set in the scene; each must outlive the picker.
    IntVariable* latitude = nullptr;
    IntVariable* longitude = nullptr;
    ZonePlace home; // the time zone's place, the settings' default
    UiDropdown* places = nullptr;
    UiSlider* latitudeSlider = nullptr;
    UiSlider* longitudeSlider = nullptr;
    UiText* latitudeValue = nullptr;
    UiText* longitudeValue = nullptr;

    // Shows the variables' values in every part, without notifying.
    void Show();

protected:
    // Listens to both variables while shown.
    void OnEnable() override;
    void OnDisable() override;

private:
    Connection onLatitude_;
    Connection onLongitude_;
};

} // namespace stardrift
