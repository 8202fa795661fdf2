// HeadlessOptionValues: the values of `stardrift headless`'s options, read from their text. Each
// refusal is one line, "\"TEXT\" is not valid; expected ...", naming the range it accepts; the
// command line puts the option's name in front. Every range is bounded so that no accepted value
// makes a run that never ends or a clock that wraps.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <string>

namespace stardrift {

// The longest headless run: a year of 365 days, in simulated seconds.
inline constexpr double kLongestRunSeconds = 31536000.0;

// --seconds: a finite number above 0 and at most kLongestRunSeconds.
Result<double> ParseRunSeconds(const std::string& text);

// --frames: a whole number from 1 to 2147483647.
Result<std::int64_t> ParseFrameCount(const std::string& text);

// --fps: a finite number from 0.1 to 1000.
Result<double> ParseFrameRate(const std::string& text);

// --start: "2026-12-23T10:00:00Z" (a date and time that exist) or whole seconds since the Unix
// epoch, as UTC ticks: any time whose ticks a 64-bit integer holds (Unix seconds up to
// 922337203685). Else the refusal naming the forms and the latest second, or, for a date or time
// that does not exist, the days of its month and the ranges of the hours, minutes and seconds.
Result<std::int64_t> ParseStartTime(const std::string& text);

} // namespace stardrift
