// Time-zone service: which zone contains a point, the UTC offset there at a local time, and
// local wall-clock times to UTC Julian dates, honouring every historical offset of the IANA
// database. No operation fails: an unknown zone, a point without zone, an invalid date or
// time, or a skipped local time ends in the longitude offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lineatlas {

// The fallback: longitude/15 rounded to the nearest half hour (halves away from zero), hours
// east of UTC.
double longitude_offset_hours(double lng);

// Whether fields form a real proleptic Gregorian date and a time with hour <= 23, minute <= 59,
// second <= 59.
bool is_valid_wallclock(std::int32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                        std::uint32_t minute, std::uint32_t second);

// IANA zone containing the point (degrees), or the empty text.
std::string get_timezone_from_coords(double lat, double lng);

// Total UTC offset in hours (east positive) at a local time at the point; the longitude
// offset when the local time cannot be resolved.
double get_timezone_offset_hours(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                 std::uint32_t hour, std::uint32_t minute, std::uint32_t second);

// JD(UTC) of a local time at the point (zone from the coordinates, longitude fallback).
double local_to_utc_julian_date(double lat, double lng, std::int32_t year, std::uint32_t month, std::uint32_t day,
                                std::uint32_t hour, std::uint32_t minute, std::uint32_t second);

// JD(UTC) of a local time in a named zone; the offset of lng_for_fallback when it fails.
double wallclock_to_julian_date_utc_with_tzid(std::string_view tz_iana_id, std::int32_t year, std::uint32_t month,
                                              std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                              std::uint32_t second, double lng_for_fallback);

// Same as local_to_utc_julian_date.
double wallclock_to_julian_date_utc_from_coords(double lat, double lng, std::int32_t year, std::uint32_t month,
                                                std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                                std::uint32_t second);

// The older combined form: the named zone when tz_iana_id is not empty, else the coordinates.
double local_wallclock_to_julian_date_utc(double lat, double lng, std::int32_t year, std::uint32_t month,
                                          std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                          std::uint32_t second, std::string_view tz_iana_id);

// JD(UTC) of a local time in a named zone: a repeated time gives the earlier instant; an
// unknown zone, an invalid date or time, or a skipped time gives nothing.
std::optional<double> wallclock_to_julian_date_utc_internal(std::string_view zone, std::int32_t year,
                                                            std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                                                            std::uint32_t minute, std::uint32_t second);

// The instant chosen by the resolution above with its total UTC offset in seconds.
struct ResolvedWallclock {
  std::int64_t utc_seconds;  // since 1970-01-01 00:00:00 UTC
  std::int32_t offset_seconds;
};
std::optional<ResolvedWallclock> resolve_wallclock(std::string_view zone, std::int32_t year, std::uint32_t month,
                                                   std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
                                                   std::uint32_t second);

}  // namespace lineatlas
