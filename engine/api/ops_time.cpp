// Time scales and Earth orientation.
#include "api/operations.hpp"
#include "astro/earth_orientation.hpp"
#include "astro/time_scales.hpp"

namespace lineatlas::api {

using K = Kind;

void register_ops_time(OperationRegistry& r) {
  r.add({"to_julian_date",
         {{"year", K::i32}, {"month", K::u32}, {"day", K::u32}, {"hour", K::u32}, {"minute", K::u32}, {"second", K::u32}}, "f64",
         "calendar date and time to a Julian date in the same time scale",
         [](const Args& a, const Progress&) {
           return to_text(to_julian_date(a.i32(0), a.u32(1), a.u32(2), a.u32(3), a.u32(4), a.u32(5)));
         }});
  r.add({"jd_to_calendar", {{"jd", K::f64}}, "[i32, u32, u32]", "Julian date to [year, month, day]",
         [](const Args& a, const Progress&) {
           CalendarDate d = jd_to_calendar(a.f64(0));
           return to_text(Json::array({d.year, d.month, d.day}));
         }});
  r.add({"calculate_delta_t", {{"year", K::i32}, {"month", K::u32}}, "f64", "ΔT = TT − UT1 in seconds",
         [](const Args& a, const Progress&) { return to_text(calculate_delta_t(a.i32(0), a.u32(1))); }});
  r.add({"utc_to_ut1", {{"jd_utc", K::f64}}, "f64", "UTC Julian date to UT1",
         [](const Args& a, const Progress&) { return to_text(utc_to_ut1(a.f64(0))); }});
  r.add({"ut_to_tt", {{"jd_utc", K::f64}, {"year", K::i32}, {"month", K::u32}}, "f64", "UTC Julian date to TT with ΔT of year/month",
         [](const Args& a, const Progress&) { return to_text(ut_to_tt(a.f64(0), a.i32(1), a.u32(2))); }});
  r.add({"calculate_obliquity", {{"jd_tt", K::f64}}, "f64", "mean obliquity of the ecliptic, rad",
         [](const Args& a, const Progress&) { return to_text(calculate_obliquity(a.f64(0))); }});
  r.add({"calculate_nutation", {{"jd_tt", K::f64}}, "{delta_psi: f64, delta_epsilon: f64}", "IAU 2000B nutation {delta_psi, delta_epsilon}, rad",
         [](const Args& a, const Progress&) {
           Nutation n = calculate_nutation(a.f64(0));
           return to_text(Json{{"delta_psi", n.delta_psi}, {"delta_epsilon", n.delta_epsilon}});
         }});
  r.add({"precess_j2000_to_date", {{"ra", K::f64}, {"dec", K::f64}, {"jd_tt", K::f64}}, "[f64, f64]", "J2000 mean place to mean place of date, [ra, dec] rad",
         [](const Args& a, const Progress&) {
           RaDec p = precess_j2000_to_date(a.f64(0), a.f64(1), a.f64(2));
           return to_text(Json::array({p.ra, p.dec}));
         },
         Host::native});
  r.add({"calculate_aberration", {{"ra", K::f64}, {"dec", K::f64}, {"jd_tt", K::f64}, {"eps", K::f64}}, "[f64, f64]", "annual aberration [dra, ddec], rad",
         [](const Args& a, const Progress&) {
           RaDec p = calculate_aberration(a.f64(0), a.f64(1), a.f64(2), a.f64(3));
           return to_text(Json::array({p.ra, p.dec}));
         },
         Host::native});
  r.add({"precess_and_compute_ecliptic",
         {{"ra", K::f64}, {"dec", K::f64}, {"jd_tt", K::f64}, {"eps", K::f64}, {"delta_psi", K::f64}, {"delta_epsilon", K::f64}, {"apply_light", K::boolean}}, "[f64, f64, f64]",
         "geocentric J2000 direction to apparent [ra, dec, ecliptic_longitude], rad",
         [](const Args& a, const Progress&) {
           ApparentPlace p = precess_and_compute_ecliptic(a.f64(0), a.f64(1), a.f64(2), a.f64(3),
                                                          Nutation{a.f64(4), a.f64(5)}, a.boolean(6));
           return to_text(Json::array({p.ra, p.dec, p.ecliptic_longitude}));
         },
         Host::native});
  r.add({"calculate_gmst", {{"jd_utc", K::f64}}, "f64", "Greenwich apparent sidereal time, rad",
         [](const Args& a, const Progress&) { return to_text(calculate_gmst(a.f64(0))); }});
  r.add({"calculate_lst", {{"sidereal_time", K::f64}, {"longitude_deg", K::f64}}, "f64", "local sidereal time, rad",
         [](const Args& a, const Progress&) { return to_text(calculate_lst(a.f64(0), a.f64(1))); }});
}

}  // namespace lineatlas::api
