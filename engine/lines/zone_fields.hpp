// The birth place's time zone as line results show it: display only, never used by a line.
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

}  // namespace lineatlas::lines_detail
