// The birth place's time zone as line results show it (display only, never used by a line),
// and the local-wall-clock → UTC conversion of the entry points that take a local time.
#pragma once

#include <cstdint>
#include <string>

namespace lineatlas::lines_detail {

struct ZoneFields {
  std::string timezone;  // IANA name, or empty when the place has none
  double offset_hours = 0.0;
};

// Zone of (lat, lng) and its offset at local noon of the UTC calendar date of jd_utc.
ZoneFields zone_fields_for_utc(double lat, double lng, double jd_utc);
// Zone of (lat, lng) and its offset at the given local wall time.
ZoneFields zone_fields_for_local(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second);
// Local wall time at (lat, lng) → UTC Julian date.
double local_wall_time_to_jd_utc(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second);

// UTC offset from the longitude alone: longitude/15 rounded to the nearest half hour, halves
// away from zero, east positive.
double longitude_offset_hours(double lng);

}  // namespace lineatlas::lines_detail
