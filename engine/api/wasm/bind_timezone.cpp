// Time-zone service: zone of a point, UTC offset at a local time, local times to UTC.
#include <string>

#include <emscripten/bind.h>

#include "astro/timezone.hpp"

namespace lineatlas::api::wasm {

namespace {

// embind passes JavaScript strings as std::string.
double with_tzid(const std::string& tz, std::int32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                 std::uint32_t minute, std::uint32_t second, double lng_for_fallback) {
  return wallclock_to_julian_date_utc_with_tzid(tz, year, month, day, hour, minute, second, lng_for_fallback);
}

double combined(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                std::uint32_t minute, std::uint32_t second, const std::string& tz) {
  return local_wallclock_to_julian_date_utc(lat, lng, year, month, day, hour, minute, second, tz);
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_timezone) {
  using namespace emscripten;
  function("get_timezone_from_coords", &get_timezone_from_coords);
  function("get_timezone_offset_hours", &get_timezone_offset_hours);
  function("local_to_utc_julian_date", &local_to_utc_julian_date);
  function("wallclock_to_julian_date_utc_with_tzid", &with_tzid);
  function("wallclock_to_julian_date_utc_from_coords", &wallclock_to_julian_date_utc_from_coords);
  function("local_wallclock_to_julian_date_utc", &combined);
}

}  // namespace lineatlas::api::wasm
