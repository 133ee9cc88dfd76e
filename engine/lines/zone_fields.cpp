#include "lines/zone_fields.hpp"

#include <cmath>

#include "astro/time_scales.hpp"

// The time-zone service answers with the IANA database when it is part of the build; without
// it every place falls back to the longitude offset and an empty zone name, exactly as the
// service itself does for a place outside every zone.
#if __has_include("astro/timezone.hpp")
#include "astro/timezone.hpp"
#define LINEATLAS_LINES_HAVE_TIMEZONE 1
#endif

namespace lineatlas::lines_detail {

double longitude_offset_hours(double lng) { return 0.5 * std::round(2.0 * lng / 15.0); }

#ifdef LINEATLAS_LINES_HAVE_TIMEZONE

ZoneFields zone_fields_for_local(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  return {get_timezone_from_coords(lat, lng),
          get_timezone_offset_hours(lat, lng, year, month, day, hour, minute, second)};
}

double local_wall_time_to_jd_utc(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  return local_to_utc_julian_date(lat, lng, year, month, day, hour, minute, second);
}

#else

ZoneFields zone_fields_for_local(double, double lng, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t, std::uint32_t) {
  return {std::string(), longitude_offset_hours(lng)};
}

double local_wall_time_to_jd_utc(double, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  return to_julian_date(year, month, day, hour, minute, second) - longitude_offset_hours(lng) / 24.0;
}

#endif

ZoneFields zone_fields_for_utc(double lat, double lng, double jd_utc) {
  const CalendarDate d = jd_to_calendar(jd_utc);
  return zone_fields_for_local(lat, lng, d.year, d.month, d.day, 12, 0, 0);
}

}  // namespace lineatlas::lines_detail
