#include "astro/timezone.hpp"

#include <cmath>

#include "astro/time_scales.hpp"
#include "astro/tz_finder.hpp"
#include "astro/tzdb.hpp"

namespace lineatlas {

double longitude_offset_hours(double lng) { return 0.5 * std::round(2.0 * lng / 15.0); }

bool is_valid_wallclock(std::int32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                        std::uint32_t minute, std::uint32_t second) {
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return false;
  static constexpr std::uint32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && leap ? 29u : kDays[month - 1]);
}

std::optional<ResolvedWallclock> resolve_wallclock(std::string_view zone, std::int32_t year, std::uint32_t month,
                                                   std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                                   std::uint32_t second) {
  if (zone.empty()) return std::nullopt;
  const TzDatabase::Zone* z = TzDatabase::builtin().find(zone);
  if (!z || !is_valid_wallclock(year, month, day, hour, minute, second)) return std::nullopt;
  const UnixSeconds local = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  const TzDatabase::Resolution r = TzDatabase::resolve(*z, local);
  if (r.count == 0) return std::nullopt;
  return ResolvedWallclock{r.instants[0], z->offset_at(r.instants[0])};
}

std::optional<double> wallclock_to_julian_date_utc_internal(std::string_view zone, std::int32_t year,
                                                            std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                                                            std::uint32_t minute, std::uint32_t second) {
  auto r = resolve_wallclock(zone, year, month, day, hour, minute, second);
  if (!r) return std::nullopt;
  const CivilTime u = civil_from_seconds(r->utc_seconds);
  return to_julian_date(static_cast<std::int32_t>(u.year), u.month, u.day, u.hour, u.minute, u.second);
}

std::string get_timezone_from_coords(double lat, double lng) {
  return std::string(TzFinder::builtin().find(lng, lat));
}

double get_timezone_offset_hours(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  auto r = resolve_wallclock(TzFinder::builtin().find(lng, lat), year, month, day, hour, minute, second);
  return r ? r->offset_seconds / 3600.0 : longitude_offset_hours(lng);
}

double wallclock_to_julian_date_utc_with_tzid(std::string_view tz_iana_id, std::int32_t year, std::uint32_t month,
                                              std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                              std::uint32_t second, double lng_for_fallback) {
  if (auto jd = wallclock_to_julian_date_utc_internal(tz_iana_id, year, month, day, hour, minute, second)) return *jd;
  return to_julian_date(year, month, day, hour, minute, second) - longitude_offset_hours(lng_for_fallback) / 24.0;
}

double wallclock_to_julian_date_utc_from_coords(double lat, double lng, std::int32_t year, std::uint32_t month,
                                                std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                                std::uint32_t second) {
  return wallclock_to_julian_date_utc_with_tzid(TzFinder::builtin().find(lng, lat), year, month, day, hour, minute,
                                                second, lng);
}

double local_to_utc_julian_date(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  return wallclock_to_julian_date_utc_from_coords(lat, lng, year, month, day, hour, minute, second);
}

double local_wallclock_to_julian_date_utc(double lat, double lng, std::int32_t year, std::uint32_t month,
                                          std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                          std::uint32_t second, std::string_view tz_iana_id) {
  if (!tz_iana_id.empty())
    return wallclock_to_julian_date_utc_with_tzid(tz_iana_id, year, month, day, hour, minute, second, lng);
  return wallclock_to_julian_date_utc_from_coords(lat, lng, year, month, day, hour, minute, second);
}

}  // namespace lineatlas
