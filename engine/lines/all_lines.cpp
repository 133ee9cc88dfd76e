#include "lines/all_lines.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"
#include "lines/abort_reporter.hpp"
#include "lines/angle_lines.hpp"
#include "lines/json.hpp"
#include "lines/line_set.hpp"
#include "lines/zone_fields.hpp"

namespace lineatlas {

using namespace lines_detail;

namespace {

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double elapsed_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

LineInputs inputs_from_context(const InstantContext& ctx, bool parallel) {
  LineInputs in;
  in.jd_utc = ctx.jd_utc;
  in.gmst = ctx.gast;
  in.obliquity = ctx.true_obliquity;
  auto pos = map_bodies<PlanetaryPosition>(parallel, [&](std::size_t i) {
    return calculate_planetary_position_tt(static_cast<Planet>(i), ctx.jd_tt, ctx.true_obliquity, ctx.nutation);
  });
  for (std::size_t i = 0; i < pos.size(); ++i) in.positions[i] = pos[i];
  return in;
}

template <class R>
void set_zone(R& r, const ZoneFields& z) {
  r.timezone = z.timezone;
  r.timezone_offset_hours = z.offset_hours;
}

// The host-object pipeline for a UTC instant.
template <class R>
R host_result(double jd_utc, double longitude_step, const ZoneFields* zone) {
  install_abort_reporter();
  Stopwatch clock;
  R r;
  const InstantContext ctx = make_instant_context(jd_utc);
  if constexpr (requires { r.timezone; })
    if (zone) set_zone(r, *zone);
  const LineInputs in = inputs_from_context(ctx, true);
  move_into(r, in, compute_line_set(in, longitude_step, kOnPool, PhaseReporter()));
  r.calculation_time = clock.elapsed_ms();
  r.backend = host_backend();
  return r;
}

}  // namespace

PlanetLines calculate_planet_lines(Planet planet, double jd_tt, double gmst, double obliquity,
                                   const Nutation& nutation, double longitude_step) {
  return calculate_planet_lines(calculate_planetary_position_tt(planet, jd_tt, obliquity, nutation), gmst,
                                longitude_step);
}

LineInputs compute_line_inputs(double jd_utc, bool parallel) {
  return inputs_from_context(make_instant_context(jd_utc), parallel);
}

AstroResult calculate_all_lines(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                std::int32_t minute, std::int32_t second, double longitude_step) {
  const double jd = to_julian_date(year, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                                   static_cast<std::uint32_t>(hour), static_cast<std::uint32_t>(minute),
                                   static_cast<std::uint32_t>(second));
  return host_result<AstroResult>(jd, longitude_step, nullptr);
}

AstroResultLocal calculate_all_lines_local(double birth_lat, double birth_lng, std::int32_t year, std::int32_t month,
                                           std::int32_t day, std::int32_t hour, std::int32_t minute,
                                           std::int32_t second, double longitude_step) {
  const auto mo = static_cast<std::uint32_t>(month), d = static_cast<std::uint32_t>(day),
             h = static_cast<std::uint32_t>(hour), mi = static_cast<std::uint32_t>(minute),
             s = static_cast<std::uint32_t>(second);
  const double jd = local_to_utc_julian_date(birth_lat, birth_lng, year, mo, d, h, mi, s);
  const ZoneFields zone = lines_detail::zone_fields_for_local(birth_lat, birth_lng, year, mo, d, h, mi, s);
  return host_result<AstroResultLocal>(jd, longitude_step, &zone);
}

AstroResultLocal calculate_all_lines_utc(double birth_lat, double birth_lng, double julian_date_utc,
                                         double longitude_step) {
  const ZoneFields zone = lines_detail::zone_fields_for_utc(birth_lat, birth_lng, julian_date_utc);
  return host_result<AstroResultLocal>(julian_date_utc, longitude_step, &zone);
}

std::string calculate_all_lines_utc_json(double birth_lat, double birth_lng, double julian_date_utc,
                                         double longitude_step) {
  install_abort_reporter();
  AstroResultLocal r;
  set_zone(r, lines_detail::zone_fields_for_utc(birth_lat, birth_lng, julian_date_utc));
  const LineInputs in = compute_line_inputs(julian_date_utc, false);
  move_into(r, in, compute_line_set(in, longitude_step, kCallingThread, PhaseReporter()));
  r.calculation_time = 0.0;
  r.backend = kBackendNative;
  try {
    return to_json(r);
  } catch (...) {
    return "{}";
  }
}

AstroResultLocal calculate_all_lines_utc_with_progress(double birth_lat, double birth_lng, double julian_date_utc,
                                                       double longitude_step, const LinesProgress& on_progress) {
  install_abort_reporter();
  Stopwatch clock;
  const PhaseReporter report(&on_progress);
  report(32, "Computing planetary positions");
  const InstantContext ctx = make_instant_context(julian_date_utc);
  AstroResultLocal r;
  set_zone(r, lines_detail::zone_fields_for_utc(birth_lat, birth_lng, julian_date_utc));
  report(45, "Computing planetary lines");
  const LineInputs in = inputs_from_context(ctx, true);
  move_into(r, in, compute_line_set(in, longitude_step, kProgressDriver, report));
  report(96, "Finalizing");
  r.calculation_time = clock.elapsed_ms();
  r.backend = host_backend();
  return r;
}

AstroResult calculate_transit_lines(double jd, double longitude_step) {
  return host_result<AstroResult>(jd, longitude_step, nullptr);
}

LocalSpaceResultData calculate_local_space_lines(double birth_lat, double birth_lng, std::int32_t year,
                                                 std::int32_t month, std::int32_t day, std::int32_t hour,
                                                 std::int32_t minute, std::int32_t second, double max_distance_km,
                                                 double step_km) {
  install_abort_reporter();
  Stopwatch clock;
  const double jd = local_to_utc_julian_date(
      birth_lat, birth_lng, year, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
      static_cast<std::uint32_t>(hour), static_cast<std::uint32_t>(minute), static_cast<std::uint32_t>(second));
  LocalSpaceResultData r =
      calculate_local_space_from_inputs(compute_line_inputs(jd, false), birth_lat, birth_lng, max_distance_km, step_km);
  r.calculation_time = clock.elapsed_ms();
  return r;
}

LocalSpaceResultData calculate_local_space_lines_utc(double observer_lat, double observer_lng,
                                                     double julian_date_utc, double max_distance_km, double step_km) {
  install_abort_reporter();
  Stopwatch clock;
  LocalSpaceResultData r = calculate_local_space_from_inputs(compute_line_inputs(julian_date_utc, false), observer_lat,
                                                             observer_lng, max_distance_km, step_km);
  r.calculation_time = clock.elapsed_ms();
  return r;
}

std::string calculate_local_space_lines_utc_json(double observer_lat, double observer_lng, double julian_date_utc,
                                                 double max_distance_km, double step_km) {
  install_abort_reporter();
  const LocalSpaceResultData r = calculate_local_space_from_inputs(compute_line_inputs(julian_date_utc, false),
                                                                   observer_lat, observer_lng, max_distance_km, step_km);
  try {
    return to_json(r);
  } catch (...) {
    return std::string();
  }
}

}  // namespace lineatlas
