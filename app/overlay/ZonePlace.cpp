// ZonePlace: see ZonePlace.h. The tables are small (a few hundred lines), so each is read whole.
#include "app/overlay/ZonePlace.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace stardrift {

namespace {

// Finds the system's time zone and turns it into coordinates in hundredths of a degree.
// SystemZonePlace gets a name from SystemZoneName and hands it to ZonePlaceIn, which reads the
// tables in turn; FindZonePlace picks the zone's line and ParseIso6709 converts its coordinate
// field. A missing name, table or entry ends as 0/0, while a damaged line for the zone travels
// back up as a failure.
constexpr const char* kZoneinfo = "/usr/share/zoneinfo";

// Sign, then degrees of degreeDigits and minutes, and seconds when the field is two digits longer.
std::optional<double> Angle(std::string_view field, std::size_t degreeDigits) {
    // A latitude is 5 or 7 characters long, a longitude 6 or 8. This check guarantees two or three
    // whole parts, so the loop stays inside field and parts[1] exists.
    if (field.size() != degreeDigits + 3 && field.size() != degreeDigits + 5) {
        return std::nullopt;
    }
    if (field[0] != '+' && field[0] != '-') {
        return std::nullopt;
    }
    std::vector<int> parts;
    // The step adds the old width before setting it to 2: "+01322" with three degree digits is
    // read as 013, then 22.
    for (std::size_t at = 1, width = degreeDigits; at < field.size(); at += width, width = 2) {
        int value = 0;
        for (std::size_t i = at; i < at + width; ++i) {
            if (field[i] < '0' || field[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (field[i] - '0');
        }
        parts.push_back(value);
    }
    if (parts[1] > 59 || (parts.size() == 3 && parts[2] > 59)) {
        return std::nullopt;
    }
    const double degrees = parts[0] + parts[1] / 60.0 + (parts.size() == 3 ? parts[2] / 3600.0 : 0.0);
    // The sign is applied to the finished sum because whole degrees of 0 could not carry it:
    // "-0007" is about -0.117, not +0.117.
    return field[0] == '-' ? -degrees : degrees;
}

std::int32_t Hundredths(double degrees) {
    // Rounds to nearest, halves away from zero, so both hemispheres mirror each other: 13 degrees
    // 22 minutes is 13.3667 and becomes 1337.
    return static_cast<std::int32_t>(std::lround(degrees * 100.0));
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    // Empty fields are kept, so positions stay fixed. The views point into line's text and must
    // not outlive it.
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives nothing, while an empty one gives an empty string.
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The part of path after its last "zoneinfo/" folder, or nothing.
std::optional<std::string> BelowZoneinfo(const std::string& path) {
    const std::string marker = "zoneinfo/";
    const std::size_t at = path.rfind(marker);
    // A path that ends right after the marker holds no zone name.
    if (at == std::string::npos || at + marker.size() >= path.size()) {
        return std::nullopt;
    }
    return path.substr(at + marker.size());
}

} // namespace

Result<ZonePlace> ParseIso6709(std::string_view text) {
    // The search starts at 1 to pass the latitude's own sign and stop at the longitude's.
    const std::size_t split = text.find_first_of("+-", 1);
    const std::string expected =
        "expected coordinates as +DDMM+DDDMM or +DDMMSS+DDDMMSS, found \"" + std::string(text) + "\"";
    if (split == std::string_view::npos) {
        return Failure(expected);
    }
    const auto latitude = Angle(text.substr(0, split), 2);
    const auto longitude = Angle(text.substr(split), 3);
    // Either both halves have seconds or neither: "+5230+01322" leaves 3 and 3, but
    // "+523000+01322" leaves 5 and 3 and is refused.
    if (!latitude || !longitude || text.substr(0, split).size() - 2 != text.substr(split).size() - 3) {
        return Failure(expected);
    }
    // Angle limits minutes and seconds but not degrees, so "+9030" gets this far.
    if (std::fabs(*latitude) > 90.0 || std::fabs(*longitude) > 180.0) {
        return Failure("expected a latitude within 90 and a longitude within 180 degrees, found \"" +
                       std::string(text) + "\"");
    }
    return ZonePlace{Hundredths(*latitude), Hundredths(*longitude)};
}

Result<std::optional<ZonePlace>> FindZonePlace(std::string_view table, std::string_view zone,
                                               const std::string& file) {
    std::size_t number = 0;
    for (std::size_t start = 0; start < table.size();) {
        std::size_t end = table.find('\n', start);
        // The last line may lack a newline; start then passes the table's size and ends the loop.
        end = end == std::string_view::npos ? table.size() : end;
        const std::string_view line = table.substr(start, end - start);
        start = end + 1;
        // Comments and blank lines count too, so the number in a failure matches the file.
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string_view> fields = SplitTabs(line);
        if (fields.size() < 3 || fields[2] != zone) {
            continue;
        }
        const Result<ZonePlace> place = ParseIso6709(fields[1]);
        if (!place) {
            return Failure(file + " line " + std::to_string(number) + " (" + std::string(zone) +
                           "): " + place.Error());
        }
        return std::optional<ZonePlace>(*place);
    }
    return std::optional<ZonePlace>();
}

std::optional<std::string> SystemZoneName() {
    // Set but empty is UTC to the C library: no zone of a place.
    if (const char* tz = std::getenv("TZ")) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        // A path outside a zoneinfo folder gives nothing; the other sources are not asked, since a
        // set $TZ takes precedence over them.
        if (!name.empty() && name[0] == '/') {
            return BelowZoneinfo(name);
        }
        return name.empty() ? std::nullopt : std::optional<std::string>(name);
    }
    std::error_code error;
    // The error_code form does not throw: when /etc/localtime is missing or a plain file, the
    // search goes on to /etc/timezone.
    const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) {
        if (auto name = BelowZoneinfo(target.string())) {
            return name;
        }
    }
    if (const auto text = ReadWhole("/etc/timezone")) {
        const std::string first = text->substr(0, text->find('\n'));
        if (!first.empty()) {
            return first;
        }
    }
    return std::nullopt;
}

Result<ZonePlace> ZonePlaceIn(const std::filesystem::path& zoneinfo, std::string_view zone) {
    // Order matters: a place in the first table wins, and the second is read only if the first is
    // unreadable or lacks the zone.
    for (const char* name : {"zone1970.tab", "zone.tab"}) {
        const std::filesystem::path path = zoneinfo / name;
        const auto text = ReadWhole(path);
        if (!text) {
            continue;
        }
        Result<std::optional<ZonePlace>> found = FindZonePlace(*text, zone, path.string());
        if (!found) {
            return Failure(found.Error());
        }
        if (*found) {
            return **found;
        }
    }
    return ZonePlace{};
}

Result<ZonePlace> SystemZonePlace() {
    const std::optional<std::string> zone = SystemZoneName();
    return zone ? ZonePlaceIn(kZoneinfo, *zone) : Result<ZonePlace>(ZonePlace{});
}

} // namespace stardrift
