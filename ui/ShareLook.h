// ShareLook: the line of a share that names the look on screen, so whoever gets it can set the
// same: the star set's name and the three colours in hex, as
// "Stars: Spiral galaxy, background #0A0C1F, top glow #5A298C, bottom glow #0D4C73".
#pragma once

#include "platform/Color.h"
#include "settings/AplicationSettings.h"

#include <string>

namespace stardrift {

// "#RRGGBB": each channel clamped to 0..1 and rounded to 0..255; alpha left out.
std::string ColorHex(const Color& c);
// The look line of record's current values; a part whose variable or star set is missing is left
// out, so an unassembled record gives "".
std::string LookLine(const AplicationSettings& record);

} // namespace stardrift
