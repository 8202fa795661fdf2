// SkyLight: how bright and what colour a catalogue star shows. Brightness follows Pogson's scale
// (five magnitudes are a factor of 100 in light, one a factor of 2.512) through a display curve
// that keeps the range of a real sky on a screen: the brightest stars at full strength and the
// sixth magnitude, the naked eye's limit, just visible. Colour is the B-V index turned into a
// temperature (Ballesteros 2012, EPL 97, 34008) and that into the star colours of StarColor.h.
#pragma once

#include "platform/Color.h"

#include <optional>

namespace stardrift {

// The light of a star of magnitude relative to one of magnitude 0: 10^(-0.4 m).
double RelativeFlux(double magnitude);

// The display curve's ends: stars this bright or brighter show at 1; sixth-magnitude stars at
// kJustVisible, the faintest level a dark screen still shows (about 10 of 255).
inline constexpr float kFullBrightnessMagnitude = -1.5f;
inline constexpr float kJustVisibleMagnitude = 6.0f;
inline constexpr float kJustVisible = 0.04f;

// 0..1 for a star of magnitude: a power of its flux (so ratios of light stay ratios of
// brightness), 1 at kFullBrightnessMagnitude and brighter, kJustVisible at the sixth magnitude and
// fainter still beyond it. NaN shows nothing.
float DisplayBrightness(float magnitude);

// The effective temperature in kelvin of a star of colour index bv (Ballesteros' formula):
// T = 4600 K (1 / (0.92 bv + 1.7) + 1 / (0.92 bv + 0.62)). bv is held to -0.4..2.0, where stars
// lie and the formula has no pole; NaN counts as the Sun's 0.65.
float TemperatureFromBv(float bv);

// The colour of a star of colour index bv; a neutral white when the catalogue has none.
Color StarColorFromBv(std::optional<float> bv);

} // namespace stardrift
