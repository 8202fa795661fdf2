// BatteryRule: the desktop hosts' battery rule. On battery power a wallpaper draws at most
// BatteryFps frames a second; on mains power at the scene's own rate. The rule gives the cap a
// host puts on its frame loop (FrameLoop::SetRateCap); the scene's Fps setting and its target
// rate stay as they are. Pure and allocation-free, so a host may ask it every turn and so follow a
// BatteryFps saved elsewhere from the next frame. The settings window never asks: it is the
// settings activity, where the frame rate chosen is the one shown.
#pragma once

#include "settings/AplicationSettings.h"

#include <optional>

namespace stardrift {

// The frames per second a host caps its pace at now: BatteryFps's entry of the frame-rate table
// while onBattery, none otherwise. An index outside the table (the record checks none) reads as
// BatteryFps's default; a record not assembled yet gives that default's rate too.
std::optional<double> BatteryRateCap(const AplicationSettings& record, bool onBattery);

} // namespace stardrift
