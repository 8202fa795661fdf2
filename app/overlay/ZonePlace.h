// ZonePlace: where the system's time zone lies, as the default place of the observer (Latitude and
// Longitude). Reads the zone's name ($TZ, else /etc/localtime's link, else /etc/timezone) and its
// coordinates in tzdata's zone1970.tab, then zone.tab. Only reads files; the settings store gets the
// answer as the record's defaults and never looks at the system itself.
// Places are in whole hundredths of a degree, north and east positive, as the settings keep them.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stardrift {

struct ZonePlace {
    std::int32_t latitude = 0;  // hundredths of a degree, -9000..9000
    std::int32_t longitude = 0; // hundredths of a degree, -18000..18000
    bool operator==(const ZonePlace&) const = default;
};

// ISO 6709 as the zone tables write it: ±DDMM±DDDMM or ±DDMMSS±DDDMMSS ("+5230+01322" is Berlin),
// rounded to the nearest hundredth of a degree; otherwise a line naming what was expected.
Result<ZonePlace> ParseIso6709(std::string_view text);

// The place of zone in a zone table's text (lines of country codes, coordinates, zone name and
// comments, separated by tabs; # starts a comment line). Nothing when no line names the zone; a
// failure naming file and line when the zone's own line is damaged (other lines are not judged,
// as they cannot change the answer).
Result<std::optional<ZonePlace>> FindZonePlace(std::string_view table, std::string_view zone,
                                               const std::string& file);

// The system time zone's name, "Europe/Berlin": from $TZ (":Europe/Berlin" and paths inside a
// zoneinfo folder too), else the target of /etc/localtime below its zoneinfo folder, else the
// first line of /etc/timezone. Nothing when none says, or $TZ is set but empty (UTC to the C
// library); "UTC" is a name like any other.
std::optional<std::string> SystemZoneName();

// The place of zone in zoneinfo's zone1970.tab, else its zone.tab; 0/0 when neither names it or
// neither can be read. A damaged line of the zone's is the failure FindZonePlace gives.
Result<ZonePlace> ZonePlaceIn(const std::filesystem::path& zoneinfo, std::string_view zone);

// The default place of this system: ZonePlaceIn(/usr/share/zoneinfo, SystemZoneName()), 0/0 without
// a zone name. A failure says which file's line is damaged; the caller logs it and uses 0/0.
Result<ZonePlace> SystemZonePlace();

} // namespace stardrift
