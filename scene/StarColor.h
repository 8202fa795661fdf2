// StarColor: the colour a star of a given temperature shows, shared by the generated star sets
// (their palettes' temperatures) and the real sky (its stars' B-V colour indices). One table of
// blackbody colours, interpolated; nothing else. Its results are the star sets' own: change the
// table and every built-in set changes colour.
#pragma once

#include "platform/Color.h"

namespace stardrift {

// The colour of a star of the given temperature (1000 K to 40000 K, clamped; NaN as 6500 K), opaque.
Color StarColorFromTemperature(float kelvin);

} // namespace stardrift
