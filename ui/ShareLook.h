// ShareLook: the line of a share that names the look on screen, so whoever gets it can set the
// same: the star set's name and the three colours in hex, as
// "Stars: Spiral galaxy, background #0A0C1F, top glow #5A298C, bottom glow #0D4C73". Its channel
// rounding is also what the colour picker shows beside each slider.
#pragma once

#include "platform/Color.h"
#include "settings/AplicationSettings.h"

#include <string>

namespace stardrift {

// A channel from 0 to 1 as a whole number from 0 to 255: clamped, rounded; NaN gives 0.
int ChannelByte(float v);
// "#RRGGBB": each channel as ChannelByte gives it; alpha left out.
std::string ColorHex(const Color& c);
// The look line of record's current values; a part whose variable or star set is missing is left
// out, so an unassembled record gives "".
std::string LookLine(const AplicationSettings& record);

} // namespace stardrift
