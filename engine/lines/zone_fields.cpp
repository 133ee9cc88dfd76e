#include "lines/zone_fields.hpp"

#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"

namespace lineatlas::lines_detail {

ZoneFields zone_fields_for_local(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  return {get_timezone_from_coords(lat, lng),
          get_timezone_offset_hours(lat, lng, year, month, day, hour, minute, second)};
}

ZoneFields zone_fields_for_utc(double lat, double lng, double jd_utc) {
  const CalendarDate d = jd_to_calendar(jd_utc);
  return zone_fields_for_local(lat, lng, d.year, d.month, d.day, 12, 0, 0);
}

}  // namespace lineatlas::lines_detail
