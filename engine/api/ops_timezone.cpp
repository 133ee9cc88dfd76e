// Time-zone service: zone of a point, UTC offset at a local time, local times to UTC.
#include "api/operations.hpp"
#include "astro/timezone.hpp"

namespace lineatlas::api {

using K = Kind;

namespace {
const std::vector<Param> kLocalFields = {{"year", K::i32}, {"month", K::u32}, {"day", K::u32},
                                               {"hour", K::u32}, {"minute", K::u32}, {"second", K::u32}};

std::vector<Param> params(std::vector<Param> before, std::vector<Param> after = {}) {
  before.insert(before.end(), kLocalFields.begin(), kLocalFields.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}
}  // namespace

void register_ops_timezone(OperationRegistry& r) {
  r.add({"get_timezone_from_coords", {{"lat", K::f64}, {"lng", K::f64}}, "string", "IANA zone containing the point, or \"\"",
         [](const Args& a, const Progress&) { return to_text(get_timezone_from_coords(a.f64(0), a.f64(1))); }});
  r.add({"get_timezone_offset_hours", params({{"lat", K::f64}, {"lng", K::f64}}), "f64",
         "UTC offset in hours (east positive) at a local time at the point",
         [](const Args& a, const Progress&) {
           return to_text(get_timezone_offset_hours(a.f64(0), a.f64(1), a.i32(2), a.u32(3), a.u32(4), a.u32(5),
                                                    a.u32(6), a.u32(7)));
         }});
  r.add({"local_to_utc_julian_date", params({{"lat", K::f64}, {"lng", K::f64}}), "f64", "JD(UTC) of a local time at the point",
         [](const Args& a, const Progress&) {
           return to_text(local_to_utc_julian_date(a.f64(0), a.f64(1), a.i32(2), a.u32(3), a.u32(4), a.u32(5),
                                                   a.u32(6), a.u32(7)));
         }});
  r.add({"wallclock_to_julian_date_utc_with_tzid", params({{"tz_iana_id", K::string}}, {{"lng_for_fallback", K::f64}}), "f64",
         "JD(UTC) of a local time in a named zone (longitude offset when it cannot be resolved)",
         [](const Args& a, const Progress&) {
           return to_text(wallclock_to_julian_date_utc_with_tzid(a.str(0), a.i32(1), a.u32(2), a.u32(3), a.u32(4),
                                                                 a.u32(5), a.u32(6), a.f64(7)));
         }});
  r.add({"wallclock_to_julian_date_utc_from_coords", params({{"lat", K::f64}, {"lng", K::f64}}), "f64",
         "JD(UTC) of a local time at the point",
         [](const Args& a, const Progress&) {
           return to_text(wallclock_to_julian_date_utc_from_coords(a.f64(0), a.f64(1), a.i32(2), a.u32(3), a.u32(4),
                                                                   a.u32(5), a.u32(6), a.u32(7)));
         }});
  r.add({"local_wallclock_to_julian_date_utc", params({{"lat", K::f64}, {"lng", K::f64}}, {{"tz_iana_id", K::string}}), "f64",
         "JD(UTC) of a local time: the named zone when given, else the point's zone",
         [](const Args& a, const Progress&) {
           return to_text(local_wallclock_to_julian_date_utc(a.f64(0), a.f64(1), a.i32(2), a.u32(3), a.u32(4),
                                                             a.u32(5), a.u32(6), a.u32(7), a.str(8)));
         }});
}

}  // namespace lineatlas::api
