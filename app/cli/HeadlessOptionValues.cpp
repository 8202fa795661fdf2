// HeadlessOptionValues: see HeadlessOptionValues.h. Numbers are read with from_chars, so no
// locale changes their meaning, and only a whole word is a number.
#include "app/cli/HeadlessOptionValues.h"

#include "app/Echo.h"
#include "engine/Context.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string_view>

namespace stardrift {

namespace {

Failure NotValid(const std::string& text, const std::string& expected) {
    return Failure(Echoed(text) + " is not valid; expected " + expected);
}

// The whole of word as a finite number; a leading '+' is allowed.
std::optional<double> Number(std::string_view word) {
    // from_chars accepts a leading minus but no plus, so the plus is removed first.
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // from_chars stops at the first character it cannot use, and it reads inf and nan as numbers:
    // the end test refuses 10s, the finite test inf. NaN has to stop here, since the callers'
    // range tests would let it through: each comparison with it is false.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// 2000 and 2024 are leap years, 1900 is not.
bool LeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) { // month 1 to 12
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

std::string TwoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

} // namespace

Result<double> ParseRunSeconds(const std::string& text) {
    const auto v = Number(text);
    if (!v || *v <= 0.0 || *v > kLongestRunSeconds) {
        return NotValid(text, "simulated seconds above 0 and at most 31536000 (a year)");
    }
    return *v;
}

Result<std::int64_t> ParseFrameCount(const std::string& text) {
    std::string_view word = text;
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
    }
    std::int64_t frames = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), frames);
    // Read into 64 bits, so 2147483648 parses and is then refused by the limit; a count too long
    // even for 64 bits is refused through ec.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || frames < 1 ||
        frames > std::numeric_limits<std::int32_t>::max()) {
        return NotValid(text, "a whole number of frames from 1 to 2147483647");
    }
    return frames;
}

Result<double> ParseFrameRate(const std::string& text) {
    const auto v = Number(text);
    if (!v || *v < 0.1 || *v > 1000.0) {
        return NotValid(text, "frames per second from 0.1 to 1000");
    }
    return *v;
}

Result<std::int64_t> ParseStartTime(const std::string& text) {
    // Past this many seconds the ticks no longer fit: the year 31197.
    constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max() / kTicksPerSecond;
    // Division truncates toward zero, so multiplying a second at either bound by kTicksPerSecond
    // still fits in 64 bits.
    constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min() / kTicksPerSecond;
    const Failure invalid =
        NotValid(text, "2026-12-23T10:00:00Z or Unix seconds from 0 to " + std::to_string(kLatest));
    std::int64_t seconds = 0;
    // Digits alone mean Unix seconds. A signed number goes on to the date form and is refused
    // there, and so is empty text, for which all_of alone would be true.
    if (!text.empty() &&
        std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // kLatest has 12 digits, so a longer text is refused even when the extra digits are
        // leading zeros; 999999999999 has 12 and is caught by the last test.
        if (ec != std::errc() || end != text.data() + text.size() || text.size() > 12 || seconds > kLatest) {
            return invalid;
        }
        return seconds * kTicksPerSecond;
    }
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    // The Z must follow the seconds at once and end the text: a time without it, with an offset
    // such as +01:00, or with a trailing space is refused.
    if (in.fail() || in.get() != 'Z' || in.peek() != EOF) {
        return invalid;
    }
    // timegm would carry a 30 February into March: a time that does not exist is refused.
    const int year = tm.tm_year + 1900, month = tm.tm_mon + 1;
    // The month is tested first because DaysInMonth indexes its table with it. A second of 60 is
    // refused too, as timegm would carry it into the next minute.
    if (month < 1 || month > 12 || tm.tm_mday < 1 || tm.tm_mday > DaysInMonth(year, month) ||
        tm.tm_hour < 0 || tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 || tm.tm_sec < 0 ||
        tm.tm_sec > 59) {
        // For 2026-02-30T10:00:00Z this gives "2026-02 has days 1 to 28, ", and the fixed ranges
        // follow it.
        const std::string days = month >= 1 && month <= 12
                                     ? std::to_string(year) + "-" + TwoDigits(month) + " has days 1 to " +
                                           std::to_string(DaysInMonth(year, month)) + ", "
                                     : "months 1 to 12, ";
        return NotValid(text, "a date and time that exist (" + days +
                                  "hours 0 to 23, minutes and seconds 0 to 59)");
    }
    // timegm reads the fields as UTC, where mktime would apply the machine's time zone. Dates
    // before 1970 come out negative and are accepted, though the digits form starts at 0.
    seconds = static_cast<std::int64_t>(timegm(&tm));
    if (seconds > kLatest || seconds < kEarliest) {
        return invalid;
    }
    return seconds * kTicksPerSecond;
}

} // namespace stardrift
